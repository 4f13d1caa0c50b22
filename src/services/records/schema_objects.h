// The schema objects this layer makes in a record file, and the two fences
// that keep every other object out: a file whose schema holds anything
// else (a trigger, view, table or index made with another tool) is not a
// file of this program, and every statement of the layer is prepared under
// an authorizer that allows only what the layer's own statements and
// triggers do. A planted trigger would otherwise run inside every program
// that writes the file. Private to services/records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarv::records {

// The column of the records table that holds key i's image: "k0", "k1" ..
std::string keyColumn(int key);

// The SQL of each object, exactly as the layer makes it (and as the
// engine keeps it in the schema).
std::string keyIndexSql(int key, bool covering);
std::string uniqueKeyIndexSql(int key);
std::string keysTriggerSql(bool insert, std::size_t keys);
std::string countTriggerSql(bool insert);

// One row of the schema table (type, name, tbl_name, sql; sql is null for
// the engine's own indexes): true when it is an object that this layer
// makes for some layout (a file of an earlier layout has other keys, and
// BUILD brings those in step).
bool isOwnSchemaObject(std::string_view type, std::string_view name, std::string_view table,
                       std::string_view sql, bool sqlIsNull);

// The authorizer callback of every connection of the layer.
int authorizeStatement(void*, int action, const char* arg1, const char* arg2, const char* database,
                       const char* trigger);

}  // namespace quarv::records
