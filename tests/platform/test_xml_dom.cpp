/*
 * Checks the kv::xml wrapper from parsing through XPath selection and editing to writing the tree
 * out again. Parse throws on bad input, while LoadXml returns false and leaves the reason and line
 * in ParseError. Node and Element are light handles to nodes that belong to a Document, so the
 * Document has to outlive their use; an empty handle tests false. The later tests feed hostile or
 * broken input and expect refusal without output on stderr, external loading or runaway expansion.
 */
#include "platform/xml/XmlDom.h"

#include "kelm44/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <unistd.h>

using namespace kv::xml;

namespace {

// Joins the texts with commas. A list holding one empty text and an empty list both give "", so
// callers that care about the difference must check the size as well.
std::string Texts(const NodeList& nodes) {
    std::string s;
    for (const Node& n : nodes)
        s += (s.empty() ? "" : ",") + n.Text();
    return s;
}

// Builds nested entities in which each level repeats the one below ten times. The three characters
// of lol0 grow to 3 * 10^9 at lol9, from a document of less than a kilobyte. The flag chooses
// whether the reference sits in an attribute or in element text, since both places need the limit.
std::string LolDocument(bool inAttribute) {
    std::string dtd = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&lol" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>" + (inAttribute ? "<lolz a=\"&lol9;\"/>" : "<lolz>&lol9;</lolz>");
}

// One modest entity referenced very often: each reference is cheap to parse
// but reading the text would expand all of them.
std::string QuadraticDocument(bool inAttribute) {
    // 10000 references to a text of 100000 characters would expand to 10^9 characters, from about
    // 130 KB of input and without any nesting.
    std::string refs;
    for (int i = 0; i < 10000; ++i)
        refs += "&a;";
    return "<!DOCTYPE r [<!ENTITY a \"" + std::string(100000, 'x') + "\">]>" +
           (inAttribute ? "<r a=\"" + refs + "\"/>" : "<r>" + refs + "</r>");
}

} // namespace

// The input is always UTF-8, whatever encoding the declaration names. The declaration is kept for
// writing but must not steer the decoding, or the Chinese texts would be garbled. A byte order
// mark is accepted and dropped.
TEST(XmlDom, ParsesDecodedTextWhateverTheDeclarationSays) {
    const std::string body = "<Root Caption=\"批次处理\"><R1 Name=\"张三\">采购单</R1></Root>";
    struct Case {
        std::string prolog, declaration;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?>",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
        {"<?xml version='1.0' encoding='Big5'?>\n", "<?xml version='1.0' encoding='Big5'?>"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prolog);
        Document doc = Document::Parse(c.prolog + body);
        Element root = doc.DocumentElement();
        EXPECT_EQ(root.GetAttribute("Caption"), "批次处理");
        EXPECT_EQ(root.Text(), "采购单");
        EXPECT_EQ(root.Xml(), body);
        // A document is written with a line break after the declaration, if there is one, and
        // another at the end. An element's own Xml has neither.
        std::string expected = (c.declaration.empty() ? "" : c.declaration + "\n") + body + "\n";
        EXPECT_EQ(doc.Xml(), expected);
        // Writing must be stable: parsing the output and writing it again may not add line breaks
        // or change the declaration.
        EXPECT_EQ(Document::Parse(doc.Xml()).Xml(), expected);
    }
}

class XmlSelect : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a change to this document in one test cannot
    // reach another.
    Document doc = Document::Parse(R"(<?xml version="1.0" encoding="GB2312"?>
<TfrmKelm44 Caption="采购单批次">
  <btnQuery Caption="直接处理" Hint="run now"/>
  <sDeleteProj Msg="删除方案?"/>
  <sEmpty Msg=""/>
  <MD007><Receiver><R1 ID="A001" Msg="YNN"/></Receiver><Title Value="完成通知"/></MD007>
  <Data>
    <Record><Field name="Id" value="u1"/><Field name="Name" value="王五"/></Record>
    <Record><Field name="Id" value="u2"/></Record>
  </Data>
  <Status code="1" Description="no access"/>
</TfrmKelm44>)");
};

TEST_F(XmlSelect, SelectsNodeListsAndSingleNodes) {
    struct Case {
        const char* xpath;
        const char* texts;
    } cases[] = {
        {"//Record/Field[@name='Id']/@value", "u1,u2"},
        {"//Field[@name='Name']/@value", "王五"},
        {"//sDeleteProj/@Msg", "删除方案?"},
        {"//sEmpty/@Msg", ""},
        {"//btnQuery/@Msg", ""},
        {"//MD007/Title/@Value", "完成通知"},
        {"/TfrmKelm44/Data/Record/Field/@name", "Id,Name,Id"},
        {"//Status[@code]/@Description", "no access"},
        {"//nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpath);
        NodeList nodes = doc.SelectNodes(c.xpath);
        EXPECT_EQ(Texts(nodes), c.texts);
        Node first = doc.SelectSingleNode(c.xpath);
        // Holds for no match too: indexing an empty NodeList gives an empty Node, equal to the one
        // SelectSingleNode returns.
        EXPECT_EQ(first, nodes[0]);
        EXPECT_EQ(bool(first), !nodes.empty());
    }
    // An attribute that is present but empty is one match and a missing one is none, though both
    // read as "" above.
    EXPECT_EQ(doc.SelectNodes("//sEmpty/@Msg").size(), 1u);
    EXPECT_EQ(doc.SelectNodes("//btnQuery/@Msg").size(), 0u);
    EXPECT_FALSE(doc.SelectNodes("//Record")[2]);
}

TEST_F(XmlSelect, SelectsRelativeToAnElement) {
    NodeList records = doc.SelectNodes("//Record");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].SelectSingleNode("Field[@name='Name']").AsElement().GetAttribute("value"),
              "王五");
    EXPECT_FALSE(records[1].SelectSingleNode("Field[@name='Name']"));
    EXPECT_EQ(records[1].SelectNodes("Field").size(), 1u);
    // A leading // searches from the document's root even when called on an element, so it finds
    // all three fields, while the plain name finds only this record's one.
    EXPECT_EQ(records[1].SelectNodes("//Field").size(), 3u);
    EXPECT_EQ(records[0].SelectSingleNode("..").Name(), "Data");
    EXPECT_EQ(records[0].Parent(), records[1].Parent());

    Node receiver = doc.SelectSingleNode("//MD007/Receiver");
    EXPECT_EQ(receiver.Xml(), "<Receiver><R1 ID=\"A001\" Msg=\"YNN\"/></Receiver>");
    EXPECT_EQ(doc.SelectSingleNode("//MD007/Title/@Value").Xml(), "Value=\"完成通知\"");
    EXPECT_EQ(doc.SelectSingleNode("/").Type(), NodeType::Document);
    EXPECT_EQ(doc.DocumentElement().Parent(), doc.AsNode());
    // Whitespace between elements is not kept as nodes.
    EXPECT_EQ(doc.DocumentElement().ChildNodes().size(), 6u);
}

TEST_F(XmlSelect, RejectsBadExpressions) {
    // Not all of these are syntax errors: count(//Record) is valid XPath but yields a number
    // instead of nodes, and $v names a variable that nobody bound. Both must fail like the
    // malformed ones.
    for (const char* xpath : {"//a[", "", "//a[@b='x]", "nofunc(1)", "count(//Record)", "$v"}) {
        SCOPED_TRACE(xpath);
        try {
            doc.SelectNodes(xpath);
            ADD_FAILURE() << "no exception";
        } catch (const kv::Exception& e) {
            // The message has to quote the expression, so that a failing query can be found from
            // the error text alone.
            EXPECT_NE(
                std::string(e.what()).find("Invalid XPath expression \"" + std::string(xpath)),
                std::string::npos)
                << e.what();
        }
        EXPECT_THROW(doc.DocumentElement().SelectSingleNode(xpath), kv::Exception);
    }
}

TEST(XmlDom, ReadsAndWritesAttributes) {
    Document doc = Document::Parse("<R1 ID=\"A001\" Name=\"\" Msg=\"YNN\"/>");
    Element e = doc.DocumentElement();
    EXPECT_EQ(e.GetAttribute("Mob"), "");
    EXPECT_FALSE(e.HasAttribute("Mob"));
    EXPECT_TRUE(e.HasAttribute("Name"));

    e.SetAttribute("ID", "B002");            // keeps its place
    e.SetAttribute("Mail", "a&b<c>\"d\"\n"); // appended, escaped when written
    e.RemoveAttribute("Name");
    e.RemoveAttribute("Absent");
    std::vector<Attribute> expected = {{"ID", "B002"}, {"Msg", "YNN"}, {"Mail", "a&b<c>\"d\"\n"}};
    EXPECT_EQ(e.Attributes(), expected);
    // The round trip also covers the line feed in Mail. An XML parser turns a raw line break in an
    // attribute into a blank, so it survives only if written as a character reference.
    EXPECT_EQ(Document::Parse(doc.Xml()).DocumentElement().Attributes(), expected);

    // A selected attribute node is live: setting its text changes the owning element.
    doc.SelectSingleNode("/R1/@Msg").SetText("NYY");
    EXPECT_EQ(e.GetAttribute("Msg"), "NYY");

    // SetText takes literal text, not markup. The ampersand must come out as &amp;, or the next
    // parse would look for an entity named stdd.
    e.SetText("&stdd; 文本");
    EXPECT_EQ(e.Text(), "&stdd; 文本");
    EXPECT_NE(e.Xml().find("&amp;stdd; 文本"), std::string::npos);
}

TEST(XmlDom, WalksChildElementsInOrder) {
    Document doc = Document::Parse("<r>text<a/><!-- c --><b><c/></b>more<d/></r>");
    std::string names;
    // The walk steps over the text and the comment between elements. A plus marks an element that
    // has a child element, which the walk itself does not enter.
    for (Element e = doc.DocumentElement().FirstChildElement(); e; e = e.NextSiblingElement())
        names += e.Name() + (e.FirstChildElement() ? "+" : "") + ";";
    EXPECT_EQ(names, "a;b+;d;");
    EXPECT_FALSE(doc.DocumentElement().NextSiblingElement());
    EXPECT_EQ(doc.AsNode().FirstChildElement(), doc.DocumentElement());
    Element loose = doc.CreateElement("y");
    // Gives loose a possible neighbour: two elements created one after the other must not count as
    // siblings before they are appended.
    doc.CreateElement("x");
    EXPECT_FALSE(loose.NextSiblingElement()); // not in the tree yet
    EXPECT_FALSE(Element().FirstChildElement());
    EXPECT_FALSE(Element().NextSiblingElement());
}

TEST(XmlDom, AttributeTextsAreTheSameWithOrWithoutADocumentType) {
    const std::string body = "<r a=\"中&amp;文&#60;&lt;x\" b=\"&#38;&quot;\" c=\"\" d=\"ascii\">"
                             "<s t=\"名称&gt;\">内&amp;容</s></r>";
    // A document type may change how a parser handles references, so the same body runs with and
    // without one and must give identical results.
    for (const std::string& text : {body, "<!DOCTYPE r>" + body}) {
        Document doc = Document::Parse(text);
        Element r = doc.DocumentElement();
        std::vector<Attribute> expected = {{"a", "中&文<<x"}, {"b", "&\""}, {"c", ""}, {"d", "ascii"}};
        EXPECT_EQ(r.Attributes(), expected) << text;
        EXPECT_EQ(r.GetAttribute("a"), "中&文<<x");
        Element s = r.FirstChildElement();
        EXPECT_EQ(s.GetAttribute("t"), "名称>");
        EXPECT_EQ(s.Text(), "内&容");
        // The reference must not split the content: the characters before it, the ampersand and
        // those after it form a single text node.
        EXPECT_EQ(s.ChildNodes().size(), 1u);
        // Numeric references are not remembered. &#60; comes back as &lt; and &#38; as &amp;, the
        // same form as for characters set directly.
        EXPECT_EQ(r.Xml(), "<r a=\"中&amp;文&lt;&lt;x\" b=\"&amp;&quot;\" c=\"\" d=\"ascii\">"
                           "<s t=\"名称&gt;\">内&amp;容</s></r>");
    }
}

TEST(XmlDom, RefusesInvalidNamesAndText) {
    Document doc = Document::Parse("<r a=\"1\"/>");
    Element e = doc.DocumentElement();
    for (const char* name : {"", "1abc", "a b", "a<b"}) {
        EXPECT_THROW(e.SetAttribute(name, "x"), kv::Exception) << name;
        EXPECT_THROW(doc.CreateElement(name), kv::Exception) << name;
    }
    // A control character that XML 1.0 forbids, a UTF-8 lead byte without its continuation byte,
    // and an encoded surrogate. None of them could be written as a well-formed document.
    for (const char* value : {"a\003b", "\xC3\x28", "\xED\xA0\x80"}) {
        EXPECT_THROW(e.SetAttribute("a", value), kv::Exception);
        EXPECT_THROW(e.SetText(value), kv::Exception);
    }
    // Every refused call above must have left the tree untouched, so the check has to come before
    // any successful change.
    EXPECT_EQ(doc.Xml(), "<r a=\"1\"/>\n");
    // On an empty handle writing throws, while reading gives an empty result. That lets callers
    // chain a selection and a read without testing each step.
    EXPECT_THROW(Element().SetAttribute("a", "b"), kv::Exception);
    EXPECT_EQ(Element().GetAttribute("a"), "");
    EXPECT_FALSE(Node().SelectSingleNode("//r"));
}

TEST(XmlDom, BuildsTheRecipientList) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
    Document doc = Document::Parse(decl + "<Root/>");
    Element root = doc.DocumentElement();
    struct Row {
        const char *id, *name, *mail, *type, *msg;
    } rows[] = {{"A001", "张三", "a@x.cn", "1", "YNY"}, {"P9", "", "", "5", "NNN"}};
    int n = 0;
    for (const Row& r : rows) {
        // The counter goes up before use, so the rows become R1 and R2.
        Element e = root.CreateChild("R" + std::to_string(++n));
        e.SetAttribute("ID", r.id);
        e.SetAttribute("Name", r.name);
        // Mail is left out when empty, but an empty Name is still written, as the expected text
        // for P9 shows.
        if (*r.mail) e.SetAttribute("Mail", r.mail);
        e.SetAttribute("Type", r.type);
        e.SetAttribute("Msg", r.msg);
    }
    // An element's Xml carries no declaration, so it is put in front by hand.
    std::string text = decl + root.Xml();
    EXPECT_EQ(text, decl + "<Root><R1 ID=\"A001\" Name=\"张三\" Mail=\"a@x.cn\" Type=\"1\" "
                           "Msg=\"YNY\"/><R2 ID=\"P9\" Name=\"\" Type=\"5\" Msg=\"NNN\"/></Root>");

    Document back = Document::Parse(text);
    EXPECT_EQ(back.DocumentElement().ChildElements().size(), 2u);
    EXPECT_EQ(back.DocumentElement().SelectSingleNode("R2").AsElement().GetAttribute("Type"), "5");
}

TEST(XmlDom, CreatesAndMovesElements) {
    Document doc = Document::Create();
    EXPECT_FALSE(doc.DocumentElement());
    Element root = doc.CreateElement("Root");
    Element loose = doc.CreateElement("Loose"); // never appended: freed with the document
    loose.CreateChild("Inner");
    EXPECT_FALSE(root.Parent());
    EXPECT_EQ(doc.AppendChild(root), root);
    EXPECT_EQ(root.Parent(), doc.AsNode());
    // A document takes only one root element; the second is refused instead of replacing the
    // first.
    EXPECT_THROW(doc.AppendChild(doc.CreateElement("Second")), kv::Exception);

    Element a = root.CreateChild("A");
    Element b = root.CreateChild("B");
    a.AppendChild(b); // moves
    // B now lies inside A, so appending A to B would close a loop in the tree, as would appending
    // B to itself.
    EXPECT_THROW(b.AppendChild(a), kv::Exception);
    EXPECT_THROW(b.AppendChild(b), kv::Exception);
    Document other = Document::Create();
    // Elements cannot cross over to another document, because each belongs to the one that created
    // it.
    EXPECT_THROW(other.AppendChild(a), kv::Exception);
    EXPECT_EQ(doc.Xml(), "<Root><A><B/></A></Root>\n");

    Document moved = std::move(doc);
    // Handles taken before the move stay valid: the nodes change owner but not identity.
    EXPECT_EQ(moved.DocumentElement(), root);
    EXPECT_EQ(root.SelectSingleNode("A/B"), b);
}

TEST(XmlDom, ReportsParseErrorsAndKeepsTheDocument) {
    struct Case {
        std::string text;
        int line;
    } cases[] = {
        {"", 1},
        {"N", 1},
        {"<Root><R1 ID=\"A", 1},
        {"<a>\n<b>\n</a>", 3},
        {"<a>\xC3\x28</a>", 1},
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\xD6\xD0\xCE\xC4</a>", 1},
        {"<a/><b/>", 1},
        {std::string(100000, '<'), 1},
        {std::string("<a>\0</a>", 8), 1},
    };
    // Each failed load below must leave this tree in place, which shows that the new text is
    // parsed completely before the old document is replaced.
    Document doc = Document::Parse("<keep/>");
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_FALSE(doc.LoadXml(c.text));
        EXPECT_FALSE(doc.ParseError().Reason.empty());
        EXPECT_EQ(doc.ParseError().Line, c.line);
        EXPECT_EQ(doc.DocumentElement().Name(), "keep");
        try {
            Document::Parse(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const kv::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(doc.ParseError().Reason), std::string::npos);
        }
    }
    // The fixed seed makes every run try the same 300 inputs. About three bytes in four come from
    // markup characters, to get further into the parser than pure noise would.
    std::mt19937 random(44);
    for (int i = 0; i < 300; ++i) {
        std::string junk(random() % 200, '\0');
        for (char& ch : junk)
            ch = static_cast<char>(random() % 4 ? "<>/=\"a &;?!"[random() % 11] : random());
        // Junk that happens to parse is no failure, but it replaces the document, so "keep" is not
        // checked after this loop.
        if (!doc.LoadXml(junk)) {
            EXPECT_FALSE(doc.ParseError().Reason.empty()) << junk;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(doc.LoadXml("<new/>"));
    // A successful load must also clear the error left by the failures before it.
    EXPECT_FALSE(doc.ParseError());
    EXPECT_EQ(doc.DocumentElement().Name(), "new");
}

TEST(XmlDom, DeepNestingFailsCleanly) {
    std::string deep;
    // 20000 open tags without an end. The parser has to return an error here instead of running
    // out of stack.
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    Document doc;
    EXPECT_FALSE(doc.LoadXml(deep));
    EXPECT_FALSE(doc.ParseError().Reason.empty());
}

TEST(XmlDom, ErrorsStayWithTheirThread) {
    std::atomic<int> wrong{0};
    auto work = [&](int t) {
        for (int i = 0; i < 200; ++i) {
            Document doc;
            // Threads with odd and even t take good and bad input in opposite order, so failures
            // overlap with successes elsewhere. An error store shared between threads would show
            // up as a wrong result or line.
            bool good = (i + t) % 2 == 0;
            bool ok = doc.LoadXml(good ? "<a><b/></a>" : "<a>\n\n<b></a>");
            if (ok != good || (!good && doc.ParseError().Line != 3)) ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work, t);
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, 0);
}

TEST(XmlDom, NeverLoadsExternalEntitiesOrDtds) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("kv_xml_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "secret.txt") << "SECRET-MARKER";
    std::ofstream(dir / "ext.dtd") << "<!ENTITY e \"SECRET-MARKER\">";
    std::string secret = "file://" + (dir / "secret.txt").string();
    std::string dtd = "file://" + (dir / "ext.dtd").string();
    const std::string cases[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r a=\"&x;\"/>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"/etc/passwd\">]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><r>&x;</r>",
    };
    testing::internal::CaptureStderr();
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Document doc;
        // Either outcome is accepted: the load is refused, or it succeeds with the reference left
        // empty. What may not happen is that the external content turns up in the text, an
        // attribute or the written XML.
        if (!doc.LoadXml(text)) continue; // refusing is fine too
        Element r = doc.DocumentElement();
        EXPECT_EQ(r.Text(), "");
        EXPECT_EQ(r.GetAttribute("a").find("SECRET"), std::string::npos);
        EXPECT_EQ(doc.Xml().find("SECRET"), std::string::npos);
        EXPECT_EQ(r.Text().find("root:"), std::string::npos);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    fs::remove_all(dir);
}

TEST(XmlDom, BoundsEntityExpansion) {
    for (const std::string& text : {LolDocument(false), LolDocument(true), QuadraticDocument(false),
                                    QuadraticDocument(true)}) {
        Document doc;
        // The load itself must fail. Accepting the document and expanding later would only move
        // the cost to the first read of the text.
        EXPECT_FALSE(doc.LoadXml(text));
        EXPECT_FALSE(doc.ParseError().Reason.empty());
    }
    // The header the portal response loader puts in front stays usable.
    Document doc = Document::Parse("<?xml version=\"1.0\" encoding=\"GB2312\"?>"
                                   "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>"
                                   "<Root a=\"x&stdd;\">y&stdd;<Status code=\"0\"/></Root>");
    // The entity's value is "&amp;stdd;", so the reference expands to the literal characters
    // "&stdd;" and goes no further. The name therefore passes through parsing unchanged, in text
    // and in attributes, and the expansion limit must leave such small entities alone.
    EXPECT_EQ(doc.DocumentElement().Text(), "y&stdd;");
    EXPECT_EQ(doc.DocumentElement().GetAttribute("a"), "x&stdd;");
    EXPECT_EQ(doc.SelectSingleNode("//Status[@code]").AsElement().GetAttribute("code"), "0");
}
