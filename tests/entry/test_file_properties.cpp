// The file properties dialog of Ctrl+Alt+V, shown by the module and answered headless.
#include "ModuleHost.h"

#include "platform/rtl/Files.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <map>

namespace entrytest {
namespace {

// The value labels of the dialog as it was shown.
std::map<std::string, std::string> ShowAndRead(const std::string& path) {
    // The captions are copied into a map while the dialog is up, so the tests can compare them
    // after ShowFileProperties has returned and the form may be gone. A label that is not found
    // gets no entry.
    std::map<std::string, std::string> seen;
    kv::TResponderScope scope([&](kv::TCustomForm& form) {
        seen["class"] = form.ClassName();
        seen["caption"] = form.Caption();
        for (const char* name : {"lblPath", "lblSize", "lblModified", "lblVersion"})
            if (auto* l = dynamic_cast<kv::TLabel*>(kv::FindFormControl(form, name)))
                seen[name] = l->Caption();
        // The dialog is modal, so the responder has to press a button itself; otherwise it would
        // read the labels and leave the form unanswered.
        kv::ClickButton(form, "btnOk");
    });
    Fix().ShowFileProperties(path.c_str());
    return seen;
}

TEST(FileProperties, ShowsPathSizeTimeAndVersionOfTheModule) {
    std::map<std::string, std::string> seen = ShowAndRead(ModulePath());
    EXPECT_EQ(seen["class"], "TfrmFileProperties");
    EXPECT_EQ(seen["caption"], "KELM44C.so Properties");
    // "/KELM44C.so" is 11 characters long, so only the end of the path is compared and the test
    // does not depend on the build folder.
    EXPECT_EQ(seen["lblPath"].substr(seen["lblPath"].size() - 11), "/KELM44C.so");
    EXPECT_EQ(seen["lblVersion"], KV_FILE_VERSION);
    std::string size = seen["lblSize"];
    // Thousands separators are dropped before comparing: "1,234,567 bytes" becomes "1234567
    // bytes".
    size.erase(std::remove(size.begin(), size.end(), ','), size.end());
    EXPECT_EQ(size, std::to_string(kv::FileSize(ModulePath())) + " bytes");
    // The file time differs between builds, so only the length of the text is checked: 19
    // characters.
    EXPECT_EQ(seen["lblModified"].size(), std::string("2024-01-01 00:00:00").size());
}

TEST(FileProperties, MissingFileIsShownAsNotFound) {
    std::map<std::string, std::string> seen = ShowAndRead("/nonexistent/KELM44C.so");
    EXPECT_EQ(seen["lblPath"], "/nonexistent/KELM44C.so");
    EXPECT_EQ(seen["lblSize"], "(file not found)");
    EXPECT_EQ(seen["lblVersion"], "");
}

TEST(FileProperties, HostAnswererSeesTheDialog) {
    kv::host::DialogInfo seen;
    kv::host::SetDialogAnswerer([&](const kv::host::DialogInfo& d) {
        seen = d;
        return kv::host::mrOk;
    });
    Fix().ShowFileProperties(ModulePath().c_str());
    // The answerer writes to the local seen by reference and must be removed before this function
    // returns.
    kv::host::SetDialogAnswerer({});
    EXPECT_EQ(seen.kind, kv::host::dkForm);
    EXPECT_EQ(seen.form, "TfrmFileProperties");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"btnOk"});
}

} // namespace
} // namespace entrytest
