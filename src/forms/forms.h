// The update forms. A browse list puts the request into GLO.ACTION (1 add,
// 2 change, 3 delete) and the record into the file's buffer, then calls
// the form; the form leaves GLO.ACTION at 0 when it carried the request
// out, and after an add or change the file's current record is the one
// written.
#pragma once

namespace quarv {

void UP_DIRECTOR2();  // DIRECT, with the memo
void UP_DIRECTORY();  // DIRECT
void UPD_MISCNBRS();  // MISCNBRS
void UP_REFER();      // REFERENC
void UPD_ADDRESS();   // ADDRESS

}  // namespace quarv
