// The damaged data file target (record_file_fuzz.cpp) on an enciphered
// file: the fuzzed bytes are a file of the program's cipher, OPENed with
// the key it was made with. Wrong page codes, a cut file, a damaged header
// must each end as an error code.
#define QUARV_FUZZ_ENCIPHERED 1
#include "record_file_fuzz.cpp"
