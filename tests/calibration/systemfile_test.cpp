// Whether a Windows file is one only the administrators can change, judged on its owner and
// access list in the system's text form: the factory password's system file must be one.

#include "calibration/systemfile.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of security descriptors in SDDL text through SddlOnlyAdministratorsChange and
// compares each answer with the verdict expected for it. The test makes no file and sets no
// permissions: the text is its whole input. Accepted rows come first, then refused ones, and text
// that is empty, cut short or unreadable must give false, as a missing owner or list does.
TEST(SystemFileAccess, OnlyAnAdministratorsOwnerAndListIsTrusted) {
    // What the maintainer command makes: SYSTEM and the administrators change it, the
    // users read it.
    const char* made = "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
    // A code's meaning depends on its field: WD third in an entry is the right to change the list,
    // WD last is everyone. Numeric rights are judged by their bits: 0x1301bf contains 0x2 and 0x4,
    // each refused alone in a later row, while 0x1200a9 contains neither, so users may hold it.
    const struct {
        const char* sddl;
        bool trusted;
        const char* why;
    } cases[] = {
        {made, true, "as made"},
        {"O:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;BU)", true, "SYSTEM owns it, users read"},
        {"O:S-1-5-32-544G:SYD:(A;;FA;;;S-1-5-18)(A;;GR;;;WD)", true, "owner and accounts by number"},
        {"O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464D:(A;;FA;;;BA)", true,
         "the system's own files belong to TrustedInstaller"},
        {"O:BAD:(A;;FA;;;BA)(D;;FA;;;BU)", true, "a denial takes nothing away from the trust"},
        {"O:BAD:(A;;FA;;;BA)(A;OICIIO;FA;;;CO)", true,
         "inherit-only: for what a user makes inside, not for this file"},
        {"O:BAD:(A;;FA;;;BA)(A;;FX;;;BU)(A;;RC;;;WD)", true, "running and reading are no change"},
        {"O:S-1-5-21-1-2-3-1001D:(A;;FA;;;BA)", false, "a user owns it: the owner may change the list"},
        {"O:BAD:(A;;FA;;;BA)(A;;FW;;;BU)", false, "the users may write it"},
        {"O:BAD:(A;;FA;;;BA)(A;;0x1301bf;;;AU)", false, "modify for the authenticated users"},
        {"O:BAD:(A;;FA;;;BA)(A;;0x2;;;BU)", false, "write data alone"},
        {"O:BAD:(A;;FA;;;BA)(A;;0x4;;;BU)", false, "append data (a new file in a directory)"},
        {"O:BAD:(A;;FA;;;BA)(A;;SD;;;WD)", false, "everyone may delete it"},
        {"O:BAD:(A;;FA;;;BA)(A;;WD;;;BU)", false, "the users may change its list"},
        {"O:BAD:(A;;FA;;;BA)(A;;WO;;;BU)", false, "the users may take it over"},
        {"O:BAD:(A;;FA;;;BA)(A;;GA;;;BU)", false, "everything for the users"},
        {"O:BAD:(A;;FA;;;BA)(A;;GW;;;BU)", false, "generic write for the users"},
        {"O:BAD:(A;OICI;FA;;;BA)(A;CI;0x6;;;BU)", false,
         "ProgramData's: users may add files to the directory"},
        {"O:BAD:NO_ACCESS_CONTROL", false, "no list: everyone may do everything"},
        {"O:BA", false, "no access list at all"},
        {"D:(A;;FA;;;BA)", false, "no owner"},
        {"O:BAD:(A;;FA;;;BA)(A;;ZZ;;;BU)", false, "rights it cannot read"},
        {"O:BAD:(A;;FA;;;BA)(A;;FA;;BU)", false, "an entry cut short"},
        {"O:BAD:(A;;FA;;;BA", false, "an entry without its end"},
        {"", false, "nothing"},
    };
    // A new row needs no other change here.
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so one wrong verdict doesn't hide the rows after it; the
        // reason and the descriptor printed tell which row failed.
        EXPECT_EQ(calibration::SddlOnlyAdministratorsChange(QString::fromLatin1(c.sddl)),
                  c.trusted)
            << c.why << ": " << c.sddl;
    }
}

} // namespace
