#include "language/LangPropPath.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"

#include <charconv>

namespace kelm44 {
namespace {

using kv::TObject;

// One segment of a path: a name, optionally followed by "_" and an index.
struct TSegment {
    std::string_view Text; // the whole segment, trimmed
    std::string_view Name; // before the index, or the whole segment
    bool HasIndex = false; // there is a "_"
    bool Numeric = false;  // ... followed by a decimal number
    int Index = 0;
};

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

TSegment ParseSegment(std::string_view s) {
    TSegment seg;
    seg.Text = seg.Name = TrimView(s);
    std::size_t us = seg.Text.rfind('_');
    if (us == std::string_view::npos) return seg;
    seg.HasIndex = true;
    std::string_view idx = seg.Text.substr(us + 1);
    const char* end = idx.data() + idx.size();
    auto [p, ec] = std::from_chars(idx.data(), end, seg.Index);
    seg.Numeric = !idx.empty() && ec == std::errc() && p == end && idx.front() != '-';
    if (seg.Numeric) seg.Name = seg.Text.substr(0, us);
    return seg;
}

TObject* ClassProp(TObject* obj, std::string_view name) {
    const kv::TPropInfo* p = kv::GetPropInfo(obj, name);
    if (!p || p->Kind != kv::tkClass) return nullptr;
    return kv::GetObjectProp(*obj, *p);
}

// The element at Index of a collection; current (the object the walk is at) beyond its end.
TObject* CollectionItem(kv::TCollection& c, int index, TObject* current) {
    if (index < c.Count()) return c.Items(index);
    return current;
}

// What an Items_n or Columns_n segment selects from obj; nullptr when obj has
// nothing to select by position (the walk then ends at this segment).
TObject* SelectIndexed(TObject* obj, const TSegment& seg) {
    const bool items = kv::SameText(seg.Name, "Items");
    if (auto* lv = ObjectAs<kv::TCustomListView>(obj)) {
        if (items) return seg.Index < lv->Items()->Count() ? lv->Items()->Item(seg.Index) : obj;
        return seg.Index < lv->Columns()->Count() ? lv->Column(seg.Index) : obj;
    }
    if (auto* tv = ObjectAs<kv::TCustomTreeView>(obj); tv && items) {
        // Nodes count in display order through the whole tree.
        kv::TTreeNode* n = tv->Items()->GetFirstNode();
        for (int i = 0; n && i < seg.Index; ++i)
            n = n->GetNext();
        return n ? n : obj;
    }
    if (auto* c = ObjectAs<kv::TCollection>(obj)) return CollectionItem(*c, seg.Index, obj);
    if (auto* c = ObjectAs<kv::TCollection>(ClassProp(obj, seg.Name)))
        return CollectionItem(*c, seg.Index, obj);
    return nullptr;
}

// Items_3 on the component itself: line 3 of its string list, grown with empty lines.
void SetListLine(TObject* obj, const TSegment& seg, const std::string& text) {
    auto* list = ObjectAs<kv::TStrings>(ClassProp(obj, seg.Name));
    if (!list) return;
    if (list->Count() <= seg.Index) {
        list->BeginUpdate();
        while (list->Count() <= seg.Index)
            list->Add("");
        list->EndUpdate();
    }
    list->Put(seg.Index, text);
}

void SetPublished(TObject* obj, std::string_view name, const std::string& text) {
    const kv::TPropInfo* p = kv::GetPropInfo(obj, name);
    if (!p || !p->Writable()) return;
    if (p->Kind == kv::tkString)
        kv::SetStrProp(*obj, *p, text); // texts as they are, without a copy
    else
        kv::SetPropText(*obj, *p, text);
}

} // namespace

void SetLangProperty(kv::TComponent* Component, std::string_view Path, const std::string& Text) {
    if (!Component) return;
    try {
        const bool single = Path.find('.') == std::string_view::npos;
        TObject* obj = Component;
        TSegment prop;
        for (std::string_view rest = Path;;) {
            const std::size_t dot = rest.find('.');
            const TSegment seg = ParseSegment(rest.substr(0, dot));
            if (dot == std::string_view::npos) {
                prop = seg;
                break;
            }
            rest.remove_prefix(dot + 1);
            TObject* next = nullptr;
            if (!seg.HasIndex) {
                next = ClassProp(obj, seg.Name);
                if (!next) return; // selects no object: the attribute is skipped
            } else if (seg.Numeric &&
                       (kv::SameText(seg.Name, "Items") || kv::SameText(seg.Name, "Columns"))) {
                next = SelectIndexed(obj, seg);
            }
            if (!next) { // another indexed name: the walk ends here
                prop = seg;
                break;
            }
            obj = next;
        }
        if (single && prop.Numeric)
            SetListLine(obj, prop, Text);
        else
            SetPublished(obj, prop.Name, Text);
    } catch (const std::exception&) {
        // Unconvertible texts and refusing setters leave the property as it was.
    }
}

} // namespace kelm44
