// The data layer: the nine record files with their layouts, buffers, file
// objects and keys, and the global variables.
//
//   file       buffer  layout              keys
//   ADDRESS    ADD     layouts::ADDRESS    BY_LAST, BY_COMPANY
//   APPTS      APP     layouts::APPTS      DATE_KEY
//   DIRECT     DIR     layouts::DIRECT     BY_LASTNAME, BY_ORGCODE, BY_EXT, BY_LOCCODE, BY_EMPSTAT
//   LEVEL      LEV     layouts::LEVEL      LEVELKEY
//   LOGFILE    LOG     layouts::LOG        DATEKEY
//   MISCNBRS   MIS     layouts::MISCNBRS   BY_DESC
//   MOS_KEYS   MOU     layouts::MOS_KEYS   MOKEY_KEY, MONUM_KEY
//   REFERENC   REF     layouts::REFERENC   BY_DESCRIPT
//   USER       USR     layouts::USER       BY_USERID
#pragma once

#include "data/address.h"
#include "data/appts.h"
#include "data/direct.h"
#include "data/globals.h"
#include "data/level.h"
#include "data/log.h"
#include "data/miscnbrs.h"
#include "data/mos_keys.h"
#include "data/referenc.h"
#include "data/user.h"
