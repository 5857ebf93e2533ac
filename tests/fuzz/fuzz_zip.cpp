// ZIP archives the download library unpacks into a work-library folder.
#include "FuzzSandbox.h"
#include "FuzzTarget.h"
#include "DlError.h"
#include "ZipUnpack.h"

#include <filesystem>

KV_FUZZ_TARGET(zip) {
    namespace fs = std::filesystem;
    const fs::path folder = kvfuzz::Sandbox() + "zip";
    const fs::path dest = folder / "unpacked";
    fs::remove_all(folder);
    fs::create_directories(dest);
    const std::string zip = (folder / "archive.zip").string();
    kvfuzz::WriteSandboxFile("zip/archive.zip", kvfuzz::Text(data, size));
    try {
        (void)kvdl::UnpackArchive(zip, dest.string());
    } catch (const kvdl::Failure&) {
    }
    // Nothing lands beside the folder: only the archive and the folder are there.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path() != dest && e.path() != zip) kvfuzz::Fail("an archive wrote outside its folder");
    fs::remove_all(folder);
    return 0;
}
