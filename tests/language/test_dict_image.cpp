// The converter over the dictionary image against OpenCC's own on the same
// configuration: the same text must come out, phrase for phrase.
#include "DictImage.h"
#include "ImageDict.h"
#include "Kvlanguage.h"
#include "ScriptConverter.h"
#include "Transcoder.h"

#include <gtest/gtest.h>
#include <opencc/SimpleConverter.hpp>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kvlanguage;

// The two DictImage tests read this image from the module folder; the DictImageFileTest cases
// write small images of their own.
const std::string kImage = std::string(KV_MODULE_DIR) + "/" + kDictImageName;

// Phrases whose conversion depends on their neighbours, single characters with
// several traditional forms, Taiwan variants, and text around them.
const char* const kPhrases[] = {
    "头发",
    "发展",
    "干燥",
    "干部",
    "干涉",
    "里面",
    "公里",
    "皇后",
    "后面",
    "面条",
    "面子",
    "计算机软件",
    "着急",
    "为了",
    "台湾",
    "钟表",
    "钟情",
    "制造",
    "制度",
    "系统",
    "关系",
    "删除方案",
    "采购单批次作业",
    "打印日期",
    "确定",
    "取消",
    "直接处理",
    "查询",
    "标记",
    "宽字符",
    "默认",
    "周末",
    "历史",
    "复杂",
    "复习",
    "余下",
    "于是",
    "丑陋",
    "松树",
    "松开",
    "准备",
    "冲突",
    "卷入",
    "只有",
    "一只",
    "云彩",
    "斗争",
    "几乎",
    "茶几",
    "出发",
    "理发",
    "了解",
    "了不起",
    "熨斗",
    "单据号码：A-001，金额 1,234.50 元",
    "ABC 混合 English 文字",
    "於是",
    "乾燥",
    "幹部",
    "頭髮",
    "著急",
    "為了",
    "臺灣",
    "鐘錶",
    "裡面",
    "後面",
    "麵條",
    "計算機軟體",
    "採購單",
    "刪除方案",
    "簡體與繁體",
    "髮廊與發展",
    "一個",
    "衛生",
};

// Builds the texts both DictImage tests run through: the fixed phrases first, then material taken
// from the image's own dictionaries for direction s. The strings are copies, so they do not depend
// on the image staying open.
std::vector<std::string> Inputs(const DictImage& image, Script s) {
    std::vector<std::string> in(std::begin(kPhrases), std::end(kPhrases));
    // Every key and value of the direction's dictionaries, alone and run together
    // with keys further on, so that matches meet at their edges.
    for (const char* name : PlanOf(s).files) {
        // A dictionary the image does not offer is skipped here without an error; the tests notice
        // the loss through their minimum counts.
        const ImageDictView* d = image.Dict(kOpenccDataFolder, name);
        if (!d) continue;
        const std::size_t n = d->Count();
        for (std::size_t i = 0; i < n; ++i) {
            in.emplace_back(d->Key(i));
            in.emplace_back(d->Value(i));
            // Every seventh entry also yields a joined text of four parts, with % n wrapping the
            // indexes at the end of the dictionary. With n = 1000 and i = 7 the second index is (7
            // * 7919 + 13) % 1000 = 446, giving key 7, key 446, value 8 and key 9. An empty
            // dictionary never enters the loop, so there is no division by zero.
            if (i % 7 == 0)
                in.push_back(std::string(d->Key(i)) + std::string(d->Key((i * 7919 + 13) % n)) +
                             std::string(d->Value((i + 1) % n)) + std::string(d->Key((i + 2) % n)));
        }
    }
    return in;
}

// Runs each input through both converters, built from the same plan, and requires equal output in
// both directions.
TEST(DictImage, ConvertsExactlyAsOpenCC) {
    std::unique_ptr<DictImage> image = DictImage::Open(kImage);
    ASSERT_TRUE(image) << kImage;
    for (Script s : {Script::Traditional, Script::Simplified}) {
        std::shared_ptr<opencc::Converter> fast = ImageConverter(*image, kOpenccDataFolder, s);
        ASSERT_TRUE(fast) << PlanOf(s).config;
        opencc::SimpleConverter plain(PlanOf(s).config);
        std::size_t checked = 0, differing = 0;
        for (const std::string& text : Inputs(*image, s)) {
            ++checked;
            std::string want = plain.Convert(text);
            // The counter goes up only when the outputs differ, and it counts every difference,
            // but just the first ten are printed so that a broken image does not flood the log.
            if (fast->Convert(text) != want && ++differing <= 10)
                ADD_FAILURE() << PlanOf(s).config << ": " << text << " -> " << fast->Convert(text)
                              << ", OpenCC: " << want;
        }
        EXPECT_EQ(differing, 0u) << "of " << checked;
        // The fixed phrases number fewer than a hundred, so passing this limit proves that
        // dictionary entries were really read.
        EXPECT_GT(checked, 1000u);
    }
}

// A text in which no key of the direction's dictionaries starts anywhere comes
// out of OpenCC as it went in; the library gives such texts back without
// OpenCC, and every text as OpenCC's own converter between the code pages.
TEST(DictImage, TextsWithoutKeysSkipOpenCCAlike) {
    std::unique_ptr<DictImage> image = DictImage::Open(kImage);
    ASSERT_TRUE(image) << kImage;
    // Loaded at run time because the test calls the library through its exported functions, as a
    // client does. The handle stays open until both directions are done, since entry points into
    // it.
    void* lib = dlopen((std::string(KV_MODULE_DIR) + "/Kvlanguage.so").c_str(), RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (Script s : {Script::Traditional, Script::Simplified}) {
        const bool toBig5 = s == Script::Traditional;
        auto entry =
            reinterpret_cast<KvTranslateProc>(dlsym(lib, toBig5 ? "GBtoBIG5" : "BIG5toGB"));
        ASSERT_NE(entry, nullptr);
        const CodePage from = toBig5 ? CodePage::GBK : CodePage::Big5;
        const CodePage to = toBig5 ? CodePage::Big5 : CodePage::GBK;
        std::vector<const ImageDictView*> views;
        // The last argument receives the dictionaries the converter uses. The size check below
        // makes sure that none of the plan's files is absent, as AnyKeyOccurs could otherwise call
        // a text keyless although a key occurs in it.
        ASSERT_TRUE(ImageConverter(*image, kOpenccDataFolder, s, &views));
        ASSERT_EQ(views.size(), PlanOf(s).files.size());
        opencc::SimpleConverter plain(PlanOf(s).config);
        std::vector<std::string> in = Inputs(*image, s);
        // More candidates without keys: plain ASCII, texts already in traditional characters, and
        // an emoji that takes four bytes in UTF-8.
        in.insert(in.end(), {"OK", "(&S)", "作業日期", "條件方案", "時間: 時", "個月的",
                             "\xF0\x9F\x98\x80 表情"});
        std::size_t keyless = 0, differing = 0;
        for (const std::string& text : in) {
            const std::string want = plain.Convert(text);
            if (!AnyKeyOccurs(text, views)) {
                ++keyless;
                EXPECT_EQ(want, text);
            }
            // Encoding to the source code page can lose characters, so the expected result starts
            // from what the bytes decode back to, not from the original text. Otherwise the
            // comparison would blame the library for a loss that happened before the call.
            const std::string src = EncodeFromUtf8(text, "", from);
            const std::string utf8 = DecodeToUtf8(src, from);
            const std::string expected = EncodeFromUtf8(plain.Convert(utf8), utf8, to);
            // The first call, with no buffer and size 0, returns the length needed; the second one
            // fills a string of exactly that length. The result is compared whole, so the length
            // must not include a terminator.
            std::string got(entry(src.data(), src.size(), nullptr, 0), '\0');
            ASSERT_NE(got.size(), KVLANGUAGE_ERROR);
            entry(src.data(), src.size(), got.data(), got.size());
            if (got != expected && ++differing <= 10)
                ADD_FAILURE() << PlanOf(s).config << ": " << text;
        }
        EXPECT_EQ(differing, 0u);
        // Without a minimum, the keyless check above could pass by never being reached.
        EXPECT_GT(keyless, 100u) << PlanOf(s).config;
    }
    dlclose(lib);
}

// Writes small images into a private folder and opens them again, to test lookup and the refusal
// of bad files apart from the installed dictionaries.
class DictImageFileTest : public ::testing::Test {
protected:
    // Process id and test name together keep the folders of tests running at the same time apart.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kvdictimage-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // A small source "dictionary" so that the recorded stamp is real.
        std::FILE* f = std::fopen((dir_ / "A.ocd2").c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path() const { return (dir_ / "image.dic").string(); }
    // Stores a single dictionary and overwrites the image of an earlier call. The entries keep the
    // order given, so callers must list keys in ascending byte order unless they want the image
    // refused.
    bool Write(const DictSource& src, ImageEntries entries) {
        return WriteDictImage(Path(), {{src, std::move(entries)}});
    }
    std::filesystem::path dir_;
};

TEST_F(DictImageFileTest, FindsKeysOfAFreshImage) {
    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), {{"发", "發"}, {"头发", "頭髮"}}));
    std::unique_ptr<DictImage> image = DictImage::Open(Path());
    ASSERT_TRUE(image);
    const ImageDictView* d = image->Dict(dir_, "A.ocd2");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Count(), 2u);
    // Find gives the entry's index or -1, hence the signed type.
    long i = d->Find("头发");
    ASSERT_GE(i, 0);
    EXPECT_EQ(d->Value(i), "頭髮");
    // A mere beginning of a key is not a hit: 头 occurs here only as the start of 头发.
    EXPECT_EQ(d->Find("头"), -1);
    // MayStart asks about the first character of keys. 头 passes although it is no key by itself,
    // and 發 fails because it occurs only as a value.
    EXPECT_TRUE(d->MayStart(U'头'));
    EXPECT_TRUE(d->MayStart(U'发'));
    EXPECT_FALSE(d->MayStart(U'發'));
    EXPECT_FALSE(d->MayStart(U'a'));
    EXPECT_EQ(d->LongestPrefix("头发型"), i);
    EXPECT_EQ(d->LongestPrefix("发展"), d->Find("发"));
    EXPECT_EQ(d->LongestPrefix("头"), -1);
    // The text breaks off after one byte that could begin 发; the incomplete tail must not complete
    // the key 头发.
    EXPECT_EQ(d->LongestPrefix("头\xE5"), -1);
    EXPECT_EQ(image->Dict(dir_, "B.ocd2"), nullptr);
}

// The longest key at the start of a text, by a table of (text, key or nothing).
TEST_F(DictImageFileTest, FindsTheLongestKeyAtTheStart) {
    // The keys nest on purpose: 头发 begins 头发型, and the emoji begins the emoji followed by 头. A
    // search that gets past the shorter key and then fails has to come back to it.
    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), {{"A", "a"},
                                                       {"发", "發"},
                                                       {"头发", "頭髮"},
                                                       {"头发型", "頭髮型"},
                                                       {"\xF0\x9F\x98\x80", "x"},
                                                       {"\xF0\x9F\x98\x80头", "y"}}));
    std::unique_ptr<DictImage> image = DictImage::Open(Path());
    ASSERT_TRUE(image);
    const ImageDictView* d = image->Dict(dir_, "A.ocd2");
    ASSERT_TRUE(d);
    // In 头发形 the third character rules out 头发型, so the answer is 头发. The bytes C1 81 would decode
    // by plain arithmetic to 0x41, the code of "A", yet they differ from the key's single byte and
    // must not match.
    const std::pair<const char*, const char*> cases[] = {
        {"AB", "A"},
        {"A", "A"},
        {"B", nullptr},
        {"\xC1\x81", nullptr}, // a longer form of "A"
        {"发展", "发"},
        {"头", nullptr},
        {"头发", "头发"},
        {"头发型号", "头发型"},
        {"头发形", "头发"},
        {"\xE5\xA4", nullptr},
        {"\xF0\x9F\x98\x80头发", "\xF0\x9F\x98\x80头"},
        {"\xF0\x9F\x98\x80发", "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98", nullptr},
        {"", nullptr},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(d->LongestPrefix(text), key ? d->Find(key) : -1) << text;
    // Find returns -1 for an absent key too, which would let a row above agree with a failed
    // search; this shows that the longest key is really there.
    EXPECT_GE(d->Find("头发型"), 0);
}

// Keys that are not whole characters are still found where they end inside one.
TEST_F(DictImageFileTest, FindsKeysEndingInsideACharacter) {
    // Entry 0 is the lone lead byte of 发 and entry 1 the complete character. Two of its three
    // bytes therefore match entry 0, while all three match entry 1 whatever follows.
    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), {{"\xE5", "x"}, {"\xE5\x8F\x91", "發"}}));
    std::unique_ptr<DictImage> image = DictImage::Open(Path());
    ASSERT_TRUE(image);
    const ImageDictView* d = image->Dict(dir_, "A.ocd2");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->LongestPrefix("\xE5\x8F"), 0);
    EXPECT_EQ(d->LongestPrefix("\xE5\x8F\x91\xE5"), 1);
    EXPECT_EQ(d->LongestPrefix("\xE4"), -1);
}

// An entry whose key or value reaches past the end of the file, or whose key is
// empty or longer than the longest, makes the image refused, wherever it is.
TEST_F(DictImageFileTest, RefusesEntriesOutsideTheFile) {
    ImageEntries entries;
    // Gives eleven entries, aa to kk, indexes 0 to 10, each with a two-byte key. Two is thus the
    // longest key length.
    for (char c = 'a'; c <= 'k'; ++c)
        entries.emplace_back(std::string(2, c), "v");
    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), entries));
    std::string good;
    {
        // The inner scope closes the reading stream before the same path is written again.
        std::ifstream in(Path(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::uint32_t entriesOff;
    std::memcpy(&entriesOff, good.data() + 16 + 24, 4); // the first directory entry's
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    struct Damage {
        std::size_t entry, field;
        std::uint32_t value;
    };
    // Field 0 is where the key starts, 1 its length, 2 where the value starts, 3 its length. With
    // size - 1 a two-byte key begins on the last byte and ends one past the file. 0xFFFFFFF0 tests
    // the sum as well: adding an offset of 0x20 in 32 bits would wrap to 0x10 and look valid.
    const Damage damages[] = {
        {0, 0, size},         {1, 1, 0},        {5, 1, 3},    {9, 2, size + 1},
        {10, 3, 0xFFFFFFF0u}, {4, 0, size - 1}, {8, 3, size}, {3, 0, 0x80000000u},
    };
    for (const Damage& dmg : damages) {
        std::string bad = good;
        // An entry takes 16 bytes, four fields of four: entry 5, field 1 lies 16 * 5 + 4 = 84
        // bytes after the start of the entries. Each round begins from the good bytes, so only one
        // field is wrong at a time.
        std::memcpy(bad.data() + entriesOff + 16 * dmg.entry + 4 * dmg.field, &dmg.value, 4);
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bad;
        EXPECT_EQ(DictImage::Open(Path()), nullptr)
            << "entry " << dmg.entry << " field " << dmg.field << " = " << dmg.value;
    }
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << good;
    // The undamaged bytes, rewritten the same way, open again, so the refusals above came from the
    // changed fields and not from the rewriting.
    EXPECT_TRUE(DictImage::Open(Path()));
}

TEST_F(DictImageFileTest, RefusesStaleDamagedAndUnsortedImages) {
    DictSource src = StatDictSource(dir_, "A.ocd2");
    src.size += 1; // the installed file is not the one the image was made from
    ASSERT_TRUE(Write(src, {{"发", "發"}}));
    std::unique_ptr<DictImage> stale = DictImage::Open(Path());
    ASSERT_TRUE(stale);
    // A stamp that does not match costs only the dictionary concerned: the image itself opened,
    // but this lookup yields nothing.
    EXPECT_EQ(stale->Dict(dir_, "A.ocd2"), nullptr);

    // 头 starts with the bytes E5 A4 and 发 with E5 8F, so this order is descending. Unlike a stale
    // stamp, it makes Open refuse the whole image.
    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), {{"头发", "頭髮"}, {"发", "發"}}));
    EXPECT_EQ(DictImage::Open(Path()), nullptr) << "unsorted keys";

    ASSERT_TRUE(Write(StatDictSource(dir_, "A.ocd2"), {{"发", "發"}}));
    std::filesystem::resize_file(Path(), std::filesystem::file_size(Path()) - 1);
    EXPECT_EQ(DictImage::Open(Path()), nullptr) << "truncated";
    EXPECT_EQ(DictImage::Open((dir_ / "missing.dic").string()), nullptr);
}

} // namespace
