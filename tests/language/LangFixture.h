// A throw-away installation for the language tests: a registry file pointing at
// a temporary folder, a client configuration with chosen code pages, language
// files per interface language, and small components to apply them to.
#pragma once
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/StdCtrls.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelm44::test {

template <class T> using Owned = std::unique_ptr<T, kv::TFreeDeleter>;

// An item with a caption, as list columns have.
class TProbeColumn : public kv::TCollectionItem {
    KV_CLASS(TProbeColumn, kv::TCollectionItem)
public:
    explicit TProbeColumn(kv::TCollection* c) : kv::TCollectionItem(c) {}
    std::string Caption, Text;
    int Width = 0;
};

// A control with a string list and a selection (ItemIndex refuses a line that
// does not exist), lines, a collection of columns and one of panels.
class TProbeList : public kv::TWinControl {
    KV_CLASS(TProbeList, kv::TWinControl)
public:
    explicit TProbeList(kv::TComponent* owner) : kv::TWinControl(owner) {}
    kv::TStringList* Items() const { return items_.get(); }
    void SetItems(kv::TStringList* s) { items_->Assign(s); }
    kv::TStringList* Lines() const { return lines_.get(); }
    void SetLines(kv::TStringList* s) { lines_->Assign(s); }
    int ItemIndex() const { return itemIndex_ < items_->Count() ? itemIndex_ : -1; }
    void SetItemIndex(int i) {
        if (i < -1 || i >= items_->Count()) throw kv::EListError("List index out of bounds");
        itemIndex_ = i;
    }
    kv::TCollection* Columns() const { return const_cast<Cols*>(&columns_); }
    kv::TCollection* Panels() const { return const_cast<Cols*>(&panels_); }
    std::string Caption() const { return GetText(); }

private:
    using Cols = kv::TOwnedCollection<TProbeColumn>;
    std::unique_ptr<kv::TStringList> items_ = std::make_unique<kv::TStringList>();
    std::unique_ptr<kv::TStringList> lines_ = std::make_unique<kv::TStringList>();
    int itemIndex_ = -1;
    Cols columns_{this};
    Cols panels_{this};
};

class LangFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvlang-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        base = (root / "install").string() + "/";
        std::filesystem::create_directories(base);
        registryFile = (root / "registry.ini").string();
        Write(registryFile, "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\nClientPath=" + base +
                                "\nServerPath=" + base + "server/\n");
        kv::SetRegistryFile(registryFile);
        kv::SetSystemCodePageOverride("936");
        kv::SetLibrarySearchFolder(KV_MODULE_DIR);
        CodePages("936", "936");
        kv::ClearDialogLog();
    }
    void TearDown() override {
        kv::SetRegistryFile("");
        kv::SetSystemCodePageOverride("");
        kv::SetLibrarySearchFolder("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The client configuration's code pages, and the system's.
    void CodePages(const std::string& ui, const std::string& db, const std::string& sys = "936") {
        kv::SetSystemCodePageOverride(sys);
        Write(base + "VantorellC.ini", "[CodePage]\nUICodePage=" + ui + "\nDBCodePage=" + db +
                                           "\n[Server Information]\nComputerName=127.0.0.1\n");
    }
    // The language folder of lang ("CHS", "CHT", "ENG") below the client installation.
    std::string Folder(const std::string& lang) const {
        return base + "MultiLanguage/" + lang + "/";
    }
    std::string LangFile(const std::string& lang, const std::string& cls,
                         const std::string& bytes) {
        std::string path = Folder(lang) + cls + ".Lng";
        Write(path, bytes);
        return path;
    }

    std::filesystem::path root;
    std::string base, registryFile;
};

} // namespace kelm44::test
