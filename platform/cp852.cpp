#include "platform/cp852.h"

// The literal conversion must reproduce the bytes the stored files hold.
static_assert("á"_852 == "\xA0", "code page 852 table: a acute");
static_assert("Ő"_852 == "\x8A", "code page 852 table: O double acute");
static_assert(kCp852ToUnicode[0xFF] == 0x00A0, "code page 852 table: no-break space");
