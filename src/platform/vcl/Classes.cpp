/*
 * Implements the layer under the controls: ownership and naming of components, news of their
 * removal, string lists and collections of items. An owner keeps its parts in insertion order with
 * an index by name beside it, and insertion, removal and renaming keep the two in step.
 * Notification carries news from an owner down through its parts, while FreeNotification links two
 * components directly, so that either hears of the other's end. String lists and collections count
 * nested BeginUpdate calls and hold their change events back until the count returns to 0.
 */
#include "platform/vcl/Classes.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"
#include <algorithm>

namespace kv {

// An empty body publishes nothing, but the class info must exist because descendants name it as
// their parent.
KV_IMPLEMENT_CLASS(TPersistent, {})
KV_IMPLEMENT_CLASS(TComponent, {
    r.String("Name", &TComponent::Name, &TComponent::SetName);
    r.Integer("Tag", &TComponent::Tag, &TComponent::SetTag);
})
KV_IMPLEMENT_CLASS(TStrings, {})
KV_IMPLEMENT_CLASS(TStringList, {
    r.Bool("Sorted", &TStringList::Sorted, &TStringList::SetSorted);
    r.Enum("Duplicates", &TStringList::Duplicates, &TStringList::SetDuplicates);
    r.Bool("CaseSensitive", &TStringList::CaseSensitive, &TStringList::SetCaseSensitive);
    r.Event("OnChange", &TStringList::OnChange);
    r.Event("OnChanging", &TStringList::OnChanging);
})
KV_IMPLEMENT_CLASS(TCollectionItem, {})
KV_IMPLEMENT_CLASS(TCollection, {})

// ---- TPersistent -------------------------------------------------------------

void TPersistent::Assign(const TPersistent* source) {
    // The base cannot copy anything itself, so it turns the question round and asks the source. A
    // copy between two classes therefore works when either side knows the other: the target by
    // overriding Assign, or the source by overriding AssignTo. When neither does, the base
    // AssignTo ends the exchange with an exception.
    if (source) {
        source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest->ClassName());
}

std::string TPersistent::GetNamePath() const {
    return ClassName();
}

// False means that the name was not recognised or the value did not fit; a descendant that stores
// more than its published properties overrides this.
bool TPersistent::ReadDefinedProperty(std::string_view, const TFormValue&) {
    return false;
}

// ---- TComponent --------------------------------------------------------------

bool IsValidIdent(std::string_view name) {
    if (name.empty()) return false;
    // The ranges are spelled out so that the result does not depend on the locale: "_x1" passes,
    // while "1x" and any name with an accented letter fail.
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!alpha(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
    // The owner's Notification runs from here, while only the TComponent part of the new object
    // exists. Code that hears opInsert for it cannot yet cast it to its final class.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Does nothing when BeforeDestruction has already set the mark.
    Destroying();
    // Everyone that asked to be told hears it once; they drop their references.
    while (!freeNotifies_.empty()) {
        // The last entry is taken afresh on each turn because Notification may change the list.
        // Both sides of the link are cut before the call, so neither component still points at the
        // other if the listener frees something in response.
        TComponent* c = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& theirs = c->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        c->Notification(this, opRemove);
    }
    // The parts go while this component still belongs to its owner.
    DestroyComponents();
    // An owner that is destroying its parts has already cleared owner_ by way of Remove, so this
    // runs only for a component that is freed on its own.
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
    Destroying();
}

void TComponent::Destroying() {
    // The flag is also the guard against walking the same subtree twice.
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_)
        c->Destroying();
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("Component index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    // -1 stands for a component without an owner. Otherwise this is a linear search, so it is
    // costly inside a loop over many parts.
    if (!owner_) return -1;
    auto& l = owner_->components_;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components are kept out of the index, so an empty name can match nothing.
    if (name.empty()) return nullptr;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("Component name \"" + name + "\" is not a valid identifier");
    // Names need to be unique only within one owner. The checks come before the first change, so a
    // refused name leaves the component and the index as they were.
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    // Called when the new name has passed the checks but is not yet in place, so an override still
    // finds the old one in name_.
    NameChanging(name_, name);
    // The old key must go before name_ is overwritten; afterwards nothing would remember it and
    // the index would keep a stale entry.
    if (owner_ && !name_.empty()) owner_->byName_.erase(name_);
    name_ = name;
    if (owner_ && !name_.empty()) owner_->byName_[name_] = this;
}

void TComponent::SetComponentStateFlag(TComponentStateItem item, bool on) {
    if (on)
        state_.Include(item);
    else
        state_.Exclude(item);
}

// The bare bookkeeping, without checks or news; InsertComponent adds both.
void TComponent::Insert(TComponent* c) {
    components_.push_back(c);
    c->owner_ = this;
    if (!c->name_.empty()) byName_[c->name_] = c;
}

void TComponent::Remove(TComponent* c) {
    // Searching from the back finds the part at once when DestroyComponents takes them last to
    // first. The base of a reverse iterator lies one element further on, hence the step by
    // std::next before it is used for erasing.
    auto it = std::find(components_.rbegin(), components_.rend(), c);
    if (it != components_.rend()) components_.erase(std::next(it).base());
    if (!c->name_.empty()) {
        auto n = byName_.find(c->name_);
        // The entry is dropped only when it leads to this very component, so another one filed
        // under the same name would stay reachable.
        if (n != byName_.end() && n->second == c) byName_.erase(n);
    }
    c->owner_ = nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
    if (!c || c->owner_ == this) return;
    // Checked before the old owner lets go, so a clash of names leaves the component where it was.
    if (!c->name_.empty() && FindComponent(c->name_))
        throw EComponentError("A component named " + c->name_ + " already exists");
    if (c->owner_) c->owner_->RemoveComponent(c);
    Insert(c);
    // While a description is read, the parts it creates need no news of each other.
    if (!IsLoading()) Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
    if (!c || c->owner_ != this) return;
    // A whole owner going down needs no news of each part.
    if (!IsDestroying()) Notification(c, opRemove);
    // Comes after the news, so listeners still find the component in the list and with its owner.
    Remove(c);
}

void TComponent::DestroyComponents() {
    // Parts are freed in the reverse of insertion order. The list is read again on each turn
    // because freeing one part may free others, and Remove comes first so that the part's
    // destructor finds no owner to call back.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        Remove(c);
        c->Free();
    }
}

// The link is entered on both sides, so whichever component goes first tells the other. Asking
// twice adds nothing, and the news is heard once.
void TComponent::FreeNotification(TComponent* c) {
    if (!c || c == this) return;
    auto add = [](std::vector<TComponent*>& l, TComponent* x) {
        if (std::find(l.begin(), l.end(), x) == l.end()) l.push_back(x);
    };
    add(freeNotifies_, c);
    add(c->freeNotifies_, this);
}

void TComponent::RemoveFreeNotification(TComponent* c) {
    if (!c) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), c),
                        freeNotifies_.end());
    auto& theirs = c->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* c, TOperation op) {
    // A component that is removed no longer needs to report its end, so the link to it is cut here
    // before the news goes on to the parts.
    if (op == opRemove && c) RemoveFreeNotification(c);
    // Index loop: a component may leave the list while it hears the news.
    for (std::size_t i = components_.size(); i-- > 0;) {
        // When several parts leave at once, the index may lie beyond the new end. With 5 parts, if
        // the one at 4 makes three leave, 3 and 2 are skipped and the walk goes on at 1.
        if (i >= components_.size()) continue;
        components_[i]->Notification(c, op);
    }
}

void TComponent::Loaded() {
    state_.Exclude(csLoading);
}

std::string TComponent::GetNamePath() const {
    return name_;
}

bool TComponent::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    // The design position of a non-visual component: read and ignored.
    return (SameText(name, "Left") || SameText(name, "Top")) &&
           value.Kind == TFormValueKind::Integer;
}

// ---- TStrings ----------------------------------------------------------------

namespace {
[[noreturn]] void IndexError(int index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Runs body inside BeginUpdate/EndUpdate; a failing body still ends the update,
// so the list does not stay silent for good.
template <class F> void Updating(TStrings& list, F&& body) {
    list.BeginUpdate();
    try {
        body();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
} // namespace

void TStrings::Put(int index, const std::string& s) {
    // The object is read before the line is deleted, because it has to move to the replacement.
    // This version needs only Delete and InsertObject; a list with its own storage can override
    // it.
    TObject* obj = GetObject(index);
    Delete(index);
    InsertObject(index, s, obj);
}

TObject* TStrings::GetObject(int) const {
    // The base keeps no objects: reading gives null and PutObject ignores its argument, so a
    // descendant that stores only text still works with AddObject.
    return nullptr;
}
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const std::string& s, TObject* obj) {
    Insert(index, s);
    PutObject(index, obj);
}

int TStrings::Add(const std::string& s) {
    int n = Count();
    Insert(n, s);
    return n;
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
    // The index comes from Add because a sorted list chooses the place itself. If Add returns an
    // existing line instead of adding one, that line receives the new object.
    int i = Add(s);
    PutObject(i, obj);
    return i;
}

void TStrings::AddStrings(const TStrings& other) {
    Updating(*this, [&] {
        for (int i = 0; i < other.Count(); ++i)
            AddObject(other.Get(i), other.GetObject(i));
    });
}

void TStrings::Move(int from, int to) {
    if (from == to) return;
    // Text and object are copied out first, as Delete discards both. The target index counts in
    // the list without the moved line: moving 0 to 2 in A B C D gives B C A D.
    std::string s = Get(from);
    TObject* obj = GetObject(from);
    Updating(*this, [&] {
        Delete(from);
        InsertObject(to, s, obj);
    });
}

void TStrings::Exchange(int a, int b) {
    // All four values are read before the first write, since each Put overwrites what the other
    // line needs.
    std::string sa = Get(a), sb = Get(b);
    TObject *oa = GetObject(a), *ob = GetObject(b);
    Updating(*this, [&] {
        Put(a, sb);
        PutObject(a, ob);
        Put(b, sa);
        PutObject(b, oa);
    });
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Get(i), s)) return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string line = Get(i);
        // The first equals sign divides the line, so "a=b=c" has the name "a" and the value "b=c".
        // A line without one has no name and is passed over.
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == obj) return i;
    return -1;
}

std::string TStrings::Names(int index) const {
    std::string line = Get(index);
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::Values(std::string_view name) const {
    int i = IndexOfName(name);
    // A missing name and an empty value give the same result; IndexOfName tells them apart.
    if (i < 0) return {};
    std::string line = Get(i);
    // The search cannot fail here, because IndexOfName returns only lines that contain an equals
    // sign.
    return line.substr(line.find('=') + 1);
}

void TStrings::SetValue(std::string_view name, const std::string& value) {
    int i = IndexOfName(name);
    // An empty value removes the line, so setting a value to nothing leaves no "name=" behind.
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = std::string(name) + "=" + value;
    if (i >= 0)
        Put(i, line);
    else
        Add(line);
}

std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        // The last line gets a break too. SetText treats it as the end of that line and does not
        // add an empty one after it.
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(std::string_view text) {
    Updating(*this, [&] {
        Clear();
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = text.find_first_of("\r\n", i);
            if (j == std::string_view::npos) {
                Add(std::string(text.substr(i)));
                break;
            }
            Add(std::string(text.substr(i, j - i)));
            i = j + 1;
            // A CR with an LF right behind it counts as one break, while either of them alone is
            // also a break. So "a\r\n\r\nb" gives three lines, the middle one empty.
            if (text[j] == '\r' && i < text.size() && text[i] == '\n') ++i;
        }
    });
}

std::string TStrings::CommaText() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        if (i) r += ',';
        std::string s = Get(i);
        // An empty item is quoted so that it stays visible; blanks, commas and quotes inside an
        // item would otherwise be read as separators or delimiters. The items a, an empty one and
        // b c become a,"","b c".
        bool quote = s.empty() || s.find_first_of(" ,\"\t") != std::string::npos;
        if (!quote) {
            r += s;
            continue;
        }
        r += '"';
        for (char c : s) {
            // A quote inside a quoted item is written twice, which ReadCommaText turns back into
            // one.
            if (c == '"') r += '"';
            r += c;
        }
        r += '"';
    }
    return r;
}

void TStrings::SetCommaText(std::string_view text) {
    Updating(*this, [&] { ReadCommaText(text); });
}

void TStrings::ReadCommaText(std::string_view text) {
    Clear();
    std::size_t i = 0, n = text.size();
    auto skipBlanks = [&] {
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    // Blanks separate items just as commas do, so "a b,c" gives three. Two commas in a row give an
    // empty item between them, because the unquoted branch then reads nothing.
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // Two quotes together stand for one quote in the text, and a single one closes
                    // the item. If the closing quote is absent, the item runs to the end of the
                    // text.
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == ',') {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more item, so "a," gives "a" and an empty
            // string. The loop would stop before adding it.
            if (i == n) Add("");
        }
    }
}

void TStrings::BeginUpdate() {
    // The state changes while the count is still 0, so OnChanging is heard.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // The count reaches 0 before the state changes, so OnChange gets through. A call without a
    // matching BeginUpdate is ignored and the count never goes below 0.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* source) {
    if (auto* s = dynamic_cast<const TStrings*>(source)) {
        // Without this test, Clear would empty the source before it is copied.
        if (s == this) return;
        Updating(*this, [&] {
            Clear();
            AddStrings(*s);
        });
        return;
    }
    TPersistent::Assign(source);
}

// Compares the text exactly, letter case included, unlike IndexOf; the attached objects play no
// part.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

bool TStrings::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    if (!SameText(name, "Strings")) return false;
    if (value.Kind != TFormValueKind::List) return false;
    // The lines are gathered before the list is cleared, so a value that cannot be read leaves the
    // old content in place.
    std::vector<std::string> lines;
    if (!value.ListStrings(lines)) return false;
    Updating(*this, [&] {
        Clear();
        for (auto& l : lines)
            Add(l);
    });
    return true;
}

// ---- TStringList -------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

int TStringList::Compare(std::string_view a, std::string_view b) const {
    if (caseSensitive_) return a.compare(b);
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Only A to Z are folded, by adding 32; other bytes are compared by their unsigned value,
        // whatever the locale.
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "Ab" sorts before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].s;
}

void TStringList::Put(int index, const std::string& s) {
    // Writing at a place of the caller's choice could break the order that the binary search in
    // Find relies on. InsertObject refuses for the same reason.
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].s = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].obj;
}

void TStringList::PutObject(int index, TObject* obj) {
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].obj = obj;
    Changed();
}

// Add and InsertObject both end here, with an index they have already settled; it is not checked
// again.
void TStringList::InsertItem(int index, const std::string& s, TObject* obj) {
    Changing();
    items_.insert(static_cast<std::size_t>(index), Item{s, obj});
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const std::string& s, TObject* obj) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > Count()) IndexError(index);
    InsertItem(index, s, obj);
}

int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        InsertItem(Count(), s, nullptr);
        return Count() - 1;
    }
    int index;
    // Find leaves the place to use in index in either case: that of the match, or the one where
    // the text belongs. With dupAccept the new line goes in front of its equals.
    if (Find(s, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, nullptr);
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(static_cast<std::size_t>(index));
    Changed();
}

void TStringList::Clear() {
    // An empty list raises no events, since nothing changes.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    Changing();
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    Changed();
}

int TStringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        int i;
        return Find(s, i) ? i : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(items_[static_cast<std::size_t>(i)].s, s) == 0) return i;
    return -1;
}

// Needs a list in the order of Compare. It goes on searching to the left after a match, so that
// index ends at the first of several equal lines. In a, b, b, c with dupAccept, the search for b
// meets 1, then tries 0, and ends with index 1. Without a match, index is the insertion point.
bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(items_[static_cast<std::size_t>(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates the match is taken as the only one; moving lo up to
                // it ends the loop and leaves index there.
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool v) {
    if (v == sorted_) return;
    // Sorting comes before the flag is set, so a handler that hears the sort's events still reads
    // Sorted as false.
    if (v) Sort();
    sorted_ = v;
}

void TStringList::SetCaseSensitive(bool v) {
    if (v == caseSensitive_) return;
    caseSensitive_ = v;
    // The new rule can change the order, and binary search would miss lines if the old order
    // stayed.
    if (sorted_) Sort();
}

void TStringList::Sort() {
    Changing();
    // The stable sort keeps lines that compare equal in their earlier order, and their objects
    // move along with them.
    items_.stable_sort([this](const Item& a, const Item& b) { return Compare(a.s, b.s) < 0; });
    Changed();
}

void TStringList::CustomSort(TCompare compare) {
    if (!compare || Count() < 2) return;
    Changing();
    // The comparison reads the list by index, so the order is found first.
    std::vector<int> order(items_.size());
    // Indexes are sorted in place of the items, so the list holds still while compare reads it.
    // Afterwards order[k] is the old index of the item that belongs at k: for C, A, B it is 1, 2,
    // 0.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> all = items_.take_all();
    std::vector<Item> sorted;
    sorted.reserve(all.size());
    for (int i : order)
        sorted.push_back(std::move(all[static_cast<std::size_t>(i)]));
    items_.assign_all(std::move(sorted));
    Changed();
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed() {
    // Inside an update the single steps stay silent, so a whole block raises one OnChanging at its
    // start and one OnChange at its end.
    if (UpdateCount() == 0) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0) OnChanging(this);
}

// ---- collections -------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) {
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
    // The item takes itself out, which is why the loops that delete the last item of a collection
    // come to an end.
    if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* c) {
    if (c == collection_) return;
    // The old collection clears collection_ and the new one sets it and gives a fresh id. With a
    // null argument the item ends up in no collection, and none will delete it.
    if (collection_) collection_->RemoveItem(this);
    if (c) c->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    auto& l = collection_->items_;
    return static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
}

void TCollectionItem::SetIndex(int index) {
    int cur = Index();
    if (cur < 0 || index == cur) return;
    auto& l = collection_->items_;
    // An index out of range goes to the nearest end: among 4 items, 9 becomes 3. The index is that
    // of the final position, counted after the item has been taken out.
    index = std::clamp(index, 0, static_cast<int>(l.size()) - 1);
    l.erase(l.begin() + cur);
    l.insert(l.begin() + index, this);
    // Moving one item shifts the indexes of others, so the change is reported for all.
    Changed(true);
}

std::string TCollectionItem::DisplayName() const {
    return ClassName();
}

std::string TCollectionItem::GetNamePath() const {
    if (!collection_) return ClassName();
    // The collection answers with its owner's path when it has one, so the third item under
    // "Grid1" is "Grid1[2]".
    return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() const {
    return collection_;
}

// A null item tells Update that the whole collection may have changed.
void TCollectionItem::Changed(bool allItems) {
    if (collection_ && collection_->UpdateCount() == 0)
        collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(const TClassInfo& itemClass, ItemFactory factory, TPersistent* owner)
    : itemClass_(&itemClass), factory_(factory), owner_(owner) {}

TCollection::~TCollection() {
    // Holds the count above 0 so that the items leaving one by one cause no Update on a collection
    // that is going down.
    updateCount_ = 1;
    while (!items_.empty())
        delete items_.back();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = factory_(this);
    // A factory may return an item that has not joined yet; one that joined in its constructor is
    // left alone and keeps its id.
    if (item->collection_ != this) item->SetCollection(this);
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    // The item is appended first and then moved, so its id follows the order of creation and not
    // its position. Outside an update, both steps can report a change.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) {
    // Items checks the index, and the item's destructor removes it from the list.
    delete Items(index);
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // Turns the removals into a single Update at the end.
    BeginUpdate();
    while (!items_.empty())
        delete items_.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (auto* it : items_)
        if (it->id_ == id) return it;
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(const TPersistent* source) {
    auto* src = dynamic_cast<const TCollection*>(source);
    // A null source also comes this way, and the base then throws.
    if (!src) {
        TPersistent::Assign(source);
        return;
    }
    if (src == this) return;
    BeginUpdate();
    try {
        // The old items go first, then each source item is copied into a new one. If a copy fails,
        // the items made so far stay, and the update is ended before the exception goes on.
        Clear();
        for (auto* it : src->items_)
            Add()->Assign(it);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TCollection::GetNamePath() const {
    if (owner_) return owner_->GetNamePath();
    return ClassName();
}

void TCollection::Update(TCollectionItem* item) {
    OnUpdate(this, item);
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // The number goes up with each item that joins, so an id stays with its item when removals or
    // moves change the indexes.
    item->id_ = nextId_++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
    // Cleared before the change is reported, so a listener already finds the item detached.
    item->collection_ = nullptr;
    Changed();
}

} // namespace kv
