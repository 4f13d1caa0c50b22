// quarvadm: the administration tool. It works on the data files of the
// current directory with the settings of the installation; the commands
// and their flags are fixed, since scripts call them. Every command exits
// 0 when it worked, and otherwise 1 with one line on standard error.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>

#include "commands.h"
#include "formats/ical.h"
#include "services/crypto/secure.h"
#include "support/printable.h"
#include "support/progress.h"
#include "support/stdio_text.h"
#include "support/tool_error.h"

using namespace quarv::adm;

namespace {

// A record pointer is a 32-bit number, so no data file holds more records.
// The check comes before the conversion, which would take a number too
// large for it as the largest it can hold.
constexpr long long kMostRecords = 2147483647;
// An empty result accepts the text. 2147483648 parses but exceeds kMostRecords, and a number of
// thirty digits does not fit long long; both get the message. Text that is no number passes here
// and is left to the conversion, which reports it as a malformed value.
const CLI::Validator kSeedCount(
    [](std::string& text) {
      long long n = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      if (ec == std::errc::result_out_of_range || (ec == std::errc() && n > kMostRecords))
        return "a data file holds " + std::to_string(kMostRecords) + " records at most";
      return std::string();
    },
    "");

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that it is in force before a command reads a password or loads the settings.
  quarv::keepSecretsOutOfDumps();
  CLI::App app{"quarvadm: settings, users, hand-over tokens and data files of QUARVIN"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "quarvadm " QUARV_VERSION);
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, "No progress lines on standard error");
  // Parsing only stores the chosen command here; the work starts after parse has returned. That
  // keeps usage errors apart from failures of the work, and lets --quiet and the Ctrl-C handling
  // take effect first. Every command without subcommands of its own must set run, since calling an
  // empty std::function throws. The stored lambdas refer to locals of main, which outlive the
  // call.
  std::function<void()> run;

  bool force = false;
  auto* init =
      app.add_subcommand("init", "Create the settings file with new owner passwords and secret");
  init->add_flag("--force", force, "Write them even where data files already are");
  init->callback([&] { run = [&] { initSettings(force); }; });

  auto* user = app.add_subcommand("user", "Add, list, change and remove users");
  // A bare "user" has no callback, so it must be refused here; otherwise run would still be empty
  // when it is called.
  user->require_subcommand(1);
  // Several commands bind their options to these same two variables. One command runs per
  // invocation, so the values cannot mix.
  std::string id;
  int level = 0;
  auto* add = user->add_subcommand("add", "Add a user; the password is read from standard input");
  add->add_option("ID", id, "User id")->required();
  add->add_option("--level", level, "Authorization level, smaller is more authority")->required();
  add->callback([&] { run = [&] { userAdd(id, level); }; });
  user->add_subcommand("list", "List the users and their levels")->callback([&] {
    run = userList;
  });
  auto* lvl = user->add_subcommand("level", "Change a user's level");
  lvl->add_option("ID", id, "User id")->required();
  lvl->add_option("LEVEL", level, "New level")->required();
  lvl->callback([&] { run = [&] { userLevel(id, level); }; });
  auto* pw = user->add_subcommand("password", "Change a user's password, read from standard input");
  pw->add_option("ID", id, "User id")->required();
  pw->callback([&] { run = [&] { userPassword(id); }; });
  auto* rm = user->add_subcommand("remove", "Remove a user");
  rm->add_option("ID", id, "User id")->required();
  rm->callback([&] { run = [&] { userRemove(id); }; });

  auto* ho = app.add_subcommand("handover", "Print a hand-over token for QUARV_HANDOVER");
  long ttl = 0;
  ho->add_option("ID", id, "User id")->required();
  ho->add_option("LEVEL", level, "The user's level, 0 to 9")->required();
  auto* ttlOption = ho->add_option("--ttl", ttl, "Seconds the token lives");
  ho->callback([&] {
    run = [&] {
      // The count tells an omitted --ttl from "--ttl 0": both leave ttl at 0, but only the omitted
      // one becomes nullopt and so takes the lifetime from the settings.
      handover(id, level, ttlOption->count() ? std::optional<long>(ttl) : std::nullopt);
    };
  });

  std::string name, key, from, inputPath, outputPath;
  auto* ex = app.add_subcommand("export", "Write the records of a file as CSV to standard output");
  ex->add_option("-o,--output", outputPath,
                 "Write into this file instead of standard output (- for standard output); "
                 "the file is replaced only when the export is complete");
  ex->add_option("NAME", name, "File name, as DIRECT")->required();
  ex->add_option("--key", key, "Order of this key, as DIR:BY_LASTNAME; record order without");
  // The format flags are shared with import below, which binds --vcard, --truncate and --ical to
  // the same variables.
  bool vcard = false, truncate = false;
  ex->add_flag("--vcard", vcard,
               "Write vCard 4.0 cards instead of CSV (ADDRESS and DIRECT): names, organisation, "
               "telephone numbers, e-mail, address and memo, each card with a stable UID");
  bool ical = false;
  ex->add_flag("--ical", ical,
               "Write iCalendar (APPTS): an event per run of slots with one text, notes all-day");
  ex->callback([&] {
    run = [&] {
      // The export functions are given no destination, so the output has to be set up before they
      // run. If one throws, commit is skipped and an existing file is not replaced by a partial
      // export.
      OutputFile output(outputPath);
      // With both flags given, --ical wins over --vcard. The key order reaches only the vCard and
      // CSV exports.
      ical ? exportIcal(name) : vcard ? exportVcards(name, key) : exportFile(name, key);
      output.commit();
    };
  });

  auto* im = app.add_subcommand("import", "Add the records of CSV on standard input, all or none");
  im->add_option("NAME", name, "File name, as DIRECT")->required();
  im->add_option("FILE", inputPath,
                 "Read this file instead of standard input (- for standard input)");
  im->add_flag("--vcard", vcard,
               "Read vCard 2.1, 3.0 or 4.0 cards instead of CSV (ADDRESS and DIRECT), listing "
               "what went where; a value without a field goes whole into the memo; a card "
               "with a UID that an export of this installation gave updates its record");
  im->add_flag("--truncate", truncate,
               "With --vcard: when a card's memo cannot hold its values without a field, cut "
               "them into their fields and leave the rest out, listing each, instead of "
               "refusing the file");
  im->add_flag("--ical", ical,
               "Read iCalendar (APPTS) into the slots and notes, listing what went where");
  std::string until;
  im->add_option("--until", until,
                 "With --ical: the last day (YYYY-MM-DD) of a repeating event without end; two "
                 "years after today without");
  im->callback([&] {
    run = [&] {
      // Must precede the import call, as the importers are not told the path themselves.
      inputFrom(inputPath);
      // The same precedence as in export. --until is handed on only with --ical, and --truncate
      // only when the vCard branch is taken.
      ical ? importIcal(name, until) : vcard ? importVcards(name, truncate) : importFile(name);
    };
  });

  long count = 0;
  std::uint64_t seed = 1;
  auto* sd = app.add_subcommand("seed", "Add synthetic records to a file");
  sd->add_option("NAME", name, "File name, as DIRECT")->required();
  // The check also keeps the number within long where that type has 32 bits, as on Windows.
  sd->add_option("--count", count, "Number of records")->required()->check(kSeedCount);
  sd->add_option("--seed", seed, "Seed: the same seed gives the same records");
  sd->add_option("--from", from,
                 "First date of APPTS and LOG records, YYYY-MM-DD (APPTS: today, LOG: 2026-01-01)");
  sd->callback([&] { run = [&] { seedFile(name, count, seed, from); }; });

  // The options write straight into the fields of this query, so showLog gets all the filters in
  // one object.
  LogQuery logQuery;
  auto* lg = app.add_subcommand("log", "Show the access log in time order, or counts per user");
  lg->add_option("--user", logQuery.user, "Only the records of this user id (any case)");
  lg->add_option("--since", logQuery.since, "From this day on, YYYY-MM-DD");
  lg->add_option("--until", logQuery.until, "Up to and with this day, YYYY-MM-DD");
  lg->add_flag("--denied", logQuery.denied, "Only refused attempts");
  lg->add_flag("--summary", logQuery.summary,
               "Counts per user instead of the records: sign-ons, denials, entries, and forms "
               "opened to add, change and delete (opened, not necessarily saved)");
  lg->callback([&] { run = [&] { showLog(logQuery); }; });

  app.add_subcommand("check", "Read every data file here and check its keys")->callback([&] {
    run = checkFiles;
  });
  auto* rb = app.add_subcommand("rebuild", "Rebuild the keys of a file");
  rb->add_option("NAME", name, "File name, as DIRECT")->required();
  rb->callback([&] { run = [&] { rebuildFile(name); }; });

  try {
    // Callbacks fire inside this call. The help and version requests are exceptions derived from
    // ParseError, so their handlers must stand before the general one; behind it, --help would be
    // reported as an error and return 2. For them, app.exit prints the text and gives 0.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quarvadm: %s (see quarvadm --help)\n", printable(e.what()).c_str());
    // A command line that cannot be parsed gets 2, so a script can tell it from a command that
    // started and failed, which gives 1.
    return 2;
  }
  // Both calls come before run, so that they cover the whole command.
  setQuiet(quiet);
  catchCtrlC();
  try {
    run();
  } catch (const Stopped& e) {
    // Output still in the buffer goes out first, so that the message follows it where both streams
    // share a terminal or log.
    std::fflush(stdout);
    std::fprintf(stderr, "quarvadm: %s\n", e.what());
    // The shell convention for a program ended by Ctrl-C: 128 plus 2, the number of SIGINT.
    // Handlers are tried in order, so this one stands ahead of those that return 1.
    return 130;
  } catch (const ToolError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "quarvadm: %s\n", printable(e.what()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "quarvadm: %s\n", printable(e.what()).c_str());
    return 1;
  }
  // Standard output is buffered, so a full disk or closed pipe may show only at this flush.
  // Without the test, a command whose last output was lost would still return 0.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quarvadm: cannot write to standard output.\n");
    return 1;
  }
  return 0;
}
