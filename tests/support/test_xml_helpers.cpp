/*
 * Covers the XML helpers and is built only without KV_REDUCED. Parsing hands back a document whose
 * ParseError tells of failure, and the node and attribute helpers take null nodes and unusable
 * names without an error.
 */
#ifndef KV_REDUCED
#include "support/XmlHelpers.h"

#include <gtest/gtest.h>

using namespace kelm44;

TEST(XmlHelpers, ParsesTextAndReportsJunk) {
    // The name is UTF-8 in spite of the GB2312 declaration and has to come out intact, so the
    // declared encoding must not be applied.
    kv::xml::Document doc = XmlFromText(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"A01\" Name=\"张三\"/></Root>");
    EXPECT_FALSE(doc.ParseError());
    kv::xml::Element r1 = doc.SelectSingleNode("/Root/R1").AsElement();
    EXPECT_EQ(GetAttributeText(r1, "Name"), "张三");
    EXPECT_EQ(GetAttributeText(r1, "Mob"), "");

    for (const char* junk : {"", "N", "<Root>", "<a></b>", "\xff\xfe<"}) {
        kv::xml::Document bad = XmlFromText(junk);
        EXPECT_TRUE(bad.ParseError()) << junk;
        EXPECT_FALSE(bad.DocumentElement()) << junk;
    }
    // External entities are never loaded.
    kv::xml::Document entity =
        XmlFromText("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>");
    // "root:" would appear in the output if the entity had pulled in the system's password file.
    EXPECT_EQ(entity.Xml().find("root:"), std::string::npos);
}

TEST(XmlHelpers, FindOrAddChildFindsOrAppends) {
    kv::xml::Document doc = XmlFromText("<Root><R1/></Root>");
    kv::xml::Node root = doc.DocumentElement();
    EXPECT_EQ(FindOrAddChild(root, "R1", false).Name(), "R1");
    EXPECT_FALSE(FindOrAddChild(root, "R2", false));
    kv::xml::Node r2 = FindOrAddChild(root, "R2", true);
    ASSERT_TRUE(r2);
    EXPECT_EQ(FindOrAddChild(root, "R2", false), r2);
    SetAttributeText(r2.AsElement(), "Msg", "a<b&\"c\"");
    EXPECT_EQ(GetAttributeText(r2.AsElement(), "Msg"), "a<b&\"c\"");
    // Parsing the output again fails unless the special characters in Msg were escaped on writing.
    EXPECT_EQ(XmlFromText(doc.Xml()).SelectNodes("/Root/*").size(), 2u);
}

TEST(XmlHelpers, BadPathsAndNullNodesAreNoErrors) {
    kv::xml::Document doc = NewXmlDocument();
    EXPECT_FALSE(doc.DocumentElement());
    kv::xml::Document full = XmlFromText("<Root/>");
    kv::xml::Node root = full.DocumentElement();
    EXPECT_FALSE(FindOrAddChild(root, "[[", true));
    EXPECT_FALSE(FindOrAddChild(root, "", true));
    EXPECT_FALSE(FindOrAddChild(kv::xml::Node(), "R1", true));
    SetAttributeText(kv::xml::Element(), "a", "b");
    // A name with a space is no valid attribute name, and the call leaves the document as it was.
    SetAttributeText(root.AsElement(), "bad name", "b");
    EXPECT_EQ(GetAttributeText(kv::xml::Element(), "a"), "");
    EXPECT_EQ(full.Xml().find("bad"), std::string::npos);
}
#endif
