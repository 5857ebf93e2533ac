/*
 * Checks that ParseFileInfo takes the modify stamp and the master folder from text in tag or
 * quoted notation, and leaves a part empty when its closing tag or quote is missing.
 */
#include <gtest/gtest.h>

#include "support/KVDownLoadNewFileU.h"

using kelm44::ParseFileInfo;

TEST(DownloadInfo, BothNotationsAndMissingClosingParts) {
    struct Case {
        const char* info;
        const char* stamp;
        const char* folder;
    };
    // The folder is the path up to and including its last slash or backslash. An unclosed quoted
    // stamp runs on to the next quote, here the one that opens the path, so it becomes "2025 Path
    // = ".
    const Case cases[] = {
        {"<Modify>20250131093000</Modify><Path>/srv/kvt/S_PKG/KELM44S.so</Path>", "20250131093000",
         "/srv/kvt/S_PKG/"},
        {"Modify = '20250131093000' Path = '/srv/kvt/S_PKG/KELM44S.so'", "20250131093000",
         "/srv/kvt/S_PKG/"},
        {"Path = '\\\\srv\\dll\\a.dll', Modify = '1'", "1", "\\\\srv\\dll\\"},
        // The tag notation wins when its opening tag occurs, even without its closing part.
        {"<Modify>2025 Modify = '1' <Path>/a/b Path = '/c/d'", "", ""},
        {"<Modify></Modify><Path>/a/</Path>", "", "/a/"},
        {"Modify = '2025 Path = '/a/b", "2025 Path = ", ""},
        {"Modify = 2025 Path = /a/b", "", ""},
        {"<Path>KELM44S.so</Path>", "", ""}, // a bare name has no folder part
        {"", "", ""},
    };
    for (const Case& c : cases) {
        kelm44::TFileInfo info = ParseFileInfo(c.info);
        EXPECT_EQ(info.ModifyStamp, c.stamp) << c.info;
        EXPECT_EQ(info.MasterFolder, c.folder) << c.info;
    }
}
