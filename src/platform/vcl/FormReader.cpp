/*
 * Turns form descriptions into live components. Texts sit in one table for the whole process,
 * keyed by name; a lookup feeds the parser, and a reader walks the resulting tree, creating or
 * finding components and setting their properties as it goes. Component references and event
 * handlers are queued during the walk and applied after it, because they may name components
 * further down the text. What the reader touches is marked as loading, so a reading that succeeds
 * has to end in Finish and one that fails in Abort; the free functions at the end see to that.
 */
#include "platform/vcl/FormReader.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/Forms.h"
#include <memory>

namespace kv {

// ---- resources ---------------------------------------------------------------

namespace {
// The text is a view of memory held elsewhere: the registered table when owned is null, otherwise
// the string that owned keeps alive. That string lives on the heap, so the view stays good when
// the entry itself is moved or copied.
struct Resource {
    std::string_view text;
    std::shared_ptr<const std::string> owned;
};
TNameMap<Resource>& Resources() {
    // Made on first use and never deleted, so static initializers can register resources in any
    // order and lookups still work during exit.
    static auto* m = new TNameMap<Resource>;
    return *m;
}
} // namespace

// Only views of the texts are stored, so the table's texts must outlive their registration. An
// entry whose name is already known replaces the earlier one.
void RegisterFormResources(const TFormResourceEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Resources()[entries[i].Name] =
            Resource{std::string_view(entries[i].Text, entries[i].Size), nullptr};
}

void RegisterFormResource(std::string_view name, std::string_view text) {
    auto owned = std::make_shared<const std::string>(text);
    // The view has to be taken from the new string, not from the parameter, whose memory belongs
    // to the caller.
    Resources()[std::string(name)] = Resource{*owned, owned};
}

// Drops the table's hold on a text registered at run time, so views that FindResourceText gave out
// for it must no longer be used. An unknown name is ignored.
void UnregisterFormResource(std::string_view name) {
    auto it = Resources().find(name);
    if (it != Resources().end()) Resources().erase(it);
}

std::optional<std::string_view> FindResourceText(std::string_view name) {
    auto it = Resources().find(name);
    if (it == Resources().end()) return std::nullopt;
    return it->second.text;
}

TFormObject ParseFormDescription(std::string_view text, std::string_view resourceName) {
    return TFormParser(text, resourceName).Parse();
}

// ---- the reader --------------------------------------------------------------

namespace {

const char* KindName(TFormValueKind k) {
    switch (k) {
    case TFormValueKind::Integer:
        return "a number";
    case TFormValueKind::Float:
        return "a number";
    case TFormValueKind::String:
        return "a string";
    case TFormValueKind::Ident:
        return "an identifier";
    case TFormValueKind::Set:
        return "a set";
    case TFormValueKind::List:
        return "a list";
    case TFormValueKind::Collection:
        return "a collection";
    case TFormValueKind::Binary:
        return "binary data";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "a value";
}

// Serves one root but may read several descriptions into it, ancestor first. The list of loading
// components grows over all of them until Finish or Abort, while references and events are settled
// at the end of each Read.
class Reader {
public:
    explicit Reader(TComponent& root) : root_(root) {}

    // One description into the root; references and events are resolved at its end.
    void Read(const TFormObject& tree, std::string_view resource);
    // Loaded on everything read, in reading order.
    void Finish();
    // After an error: nothing stays marked as loading.
    void Abort() noexcept;

private:
    // An assignment put off to the end of Read. The object need not be a component: it can be a
    // sub-object reached by a dotted path or a collection item. The line is kept so that a late
    // failure still points at the property's place in the text.
    struct Pending {
        TObject* obj;
        const TPropInfo* prop;
        std::string_view name; // in the tree, which outlives the reading
        int line;
    };

    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw EReadError(resource_ + ", line " + std::to_string(line) + ": " + what);
    }
    void MarkLoading(TComponent* c);
    void SetRootName(const TFormObject& tree);
    void ReadChild(const TFormObject& node, TComponent* parent);
    TComponent* CreateChild(const TFormObject& node);
    void BindField(const TFormObject& node, TComponent* c);
    void ApplyProperties(TObject* obj, const TFormList<TFormProperty>& props);
    void ApplyProperty(TObject* obj, const TFormProperty& p);
    void SetValue(TObject* obj, const TPropInfo& prop, const TFormProperty& p);
    void SetCollection(TObject* obj, const TPropInfo& prop, const TFormProperty& p);
    TComponent* FindReference(std::string_view name) const;
    void ResolveReferences();
    void BindEvents();

    TComponent& root_;
    std::string resource_;
    std::vector<TComponent*> loaded_;
    std::vector<Pending> references_;
    std::vector<Pending> events_;
};

// Only readers set csReading, and each clears it on everything it marked when it
// ends; a reader nested in a constructor ends before its root is marked here.
// So a component already reading was marked by this reader: a hash set of them
// would cost more than the whole rest of marking on a large form.
void Reader::MarkLoading(TComponent* c) {
    // Keeps one entry per component: one that a descendant's description mentions again is not
    // added twice, so Finish calls its Loaded once.
    if (c->ComponentState().Contains(csReading)) return;
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    loaded_.push_back(c);
}

void Reader::SetRootName(const TFormObject& tree) {
    // A description without a name, or with the name the root already has in any case of letters,
    // leaves the root's name alone.
    if (tree.Name.empty() || SameText(root_.Name(), tree.Name)) return;
    // With frmA and frmA_1 taken by other components of the owner, the loop tries frmA, frmA_1 and
    // settles on frmA_2. It also stops at a name that the root itself holds, so a root already
    // numbered frmA_1 keeps that name when a later description says frmA again.
    std::string name(tree.Name);
    // A second form of the same class under one owner gets a numbered name.
    if (TComponent* owner = root_.Owner())
        for (int n = 1; owner->FindComponent(name) && owner->FindComponent(name) != &root_; ++n)
            name = std::string(tree.Name) + "_" + std::to_string(n);
    try {
        root_.SetName(name);
    } catch (const Exception& e) {
        Fail(tree.Line, e.Message());
    }
}

void Reader::Read(const TFormObject& tree, std::string_view resource) {
    resource_ = std::string(resource);
    // Checked before the root is marked or changed. The test accepts descendants, which lets the
    // description of an ancestor class be read into an instance of a derived one.
    if (!root_.InheritsFrom(tree.ClassName))
        Fail(tree.Line,
             "the description is for a " + std::string(tree.ClassName) + ", not for a " +
                 root_.ClassName());
    MarkLoading(&root_);
    SetRootName(tree);
    ApplyProperties(&root_, tree.Properties);
    for (const TFormObject& child : tree.Children)
        ReadChild(child, &root_);
    // Only now do all components of this description exist, so a property may name one that is
    // declared after it. Settling once per description also lets a descendant's values replace
    // those of its ancestor.
    ResolveReferences();
    BindEvents();
}

// The root becomes the owner of each created component, however deep it is nested; the nesting
// itself is expressed by the parent, which ReadChild sets. Names therefore have to be unique
// across the whole root, not just within one parent.
TComponent* Reader::CreateChild(const TFormObject& node) {
    const TClassInfo* cls = GetClass(node.ClassName);
    if (!cls) Fail(node.Line, "class " + std::string(node.ClassName) + " not found");
    if (!cls->CanCreate())
        Fail(node.Line,
             "class " + std::string(node.ClassName) + " cannot be created from a description");
    if (!node.Name.empty() && root_.FindComponent(node.Name))
        Fail(node.Line, "a component named " + std::string(node.Name) + " already exists");
    TComponent* c = cls->Create(&root_);
    // Marked before the name and the parent are set, so those setters already see csLoading and
    // Abort can reach the component if one of them throws.
    MarkLoading(c);
    try {
        c->SetName(std::string(node.Name));
    } catch (const Exception& e) {
        Fail(node.Line, e.Message());
    }
    return c;
}

void Reader::BindField(const TFormObject& node, TComponent* c) {
    if (node.Name.empty()) return;
    // A component without a published field of its name is fine. Only a field that refuses the
    // component, because its class does not fit, is an error.
    if (const TFieldInfo* f = root_.ClassType().FindField(node.Name))
        if (!f->Assign(root_, c))
            Fail(node.Line, "component " + std::string(node.Name) + " is a " + c->ClassName() +
                                ", but " +
                                root_.ClassName() + " expects a " + f->FieldClass()->Name());
}

void Reader::ReadChild(const TFormObject& node, TComponent* parent) {
    TComponent* c;
    // Such a node changes a component that must already exist under the root, so it gets no new
    // parent here. A node without a name cannot be looked up and is reported as not found.
    if (node.Inherited || node.Inline) {
        c = node.Name.empty() ? nullptr : root_.FindComponent(node.Name);
        if (!c) Fail(node.Line, "ancestor component " + std::string(node.Name) + " not found");
        // The class in the text may be a base of the component's real class.
        if (!c->InheritsFrom(node.ClassName))
            Fail(node.Line, "component " + std::string(node.Name) + " is a " + c->ClassName() +
                                ", not a " + std::string(node.ClassName));
        MarkLoading(c);
    } else {
        c = CreateChild(node);
        try {
            c->SetParentComponent(parent);
        } catch (const Exception& e) {
            Fail(node.Line, e.Message());
        }
    }
    BindField(node, c);
    ApplyProperties(c, node.Properties);
    for (const TFormObject& child : node.Children)
        ReadChild(child, c);
}

void Reader::ApplyProperties(TObject* obj, const TFormList<TFormProperty>& props) {
    for (const TFormProperty& p : props)
        ApplyProperty(obj, p);
}

// Follows a dotted path one object at a time. For "Font.Name" the first pass finds the dot at 4,
// takes the object behind Font and cuts the path to "Name"; the second pass finds no dot and sets
// Name on that font object.
void Reader::ApplyProperty(TObject* obj, const TFormProperty& p) {
    std::string_view path = p.Path;
    TObject* cur = obj;
    for (;;) {
        std::size_t dot = path.find('.');
        std::string_view seg = path.substr(0, dot);
        const TPropInfo* prop = cur->ClassType().FindProp(seg);
        if (dot == std::string_view::npos) {
            if (prop) return SetValue(cur, *prop, p);
            // A last part that is not published is offered to the object itself, as with
            // "Items.Strings" when Strings is no published property. A false answer means that the
            // object does not know the name either.
            auto* per = dynamic_cast<TPersistent*>(cur);
            bool done = false;
            try {
                done = per && per->ReadDefinedProperty(seg, p.Value);
            } catch (const Exception& e) {
                Fail(p.Line, "invalid value for property " + std::string(p.Path) + ": " + e.Message());
            }
            if (done) return;
            Fail(p.Line, "property " + std::string(p.Path) + " does not exist in " + obj->ClassName());
        }
        // The fallback to defined properties exists for the last part only; a part before a dot
        // has to be a published object property.
        if (!prop) Fail(p.Line, "property " + std::string(p.Path) + " does not exist in " + obj->ClassName());
        if (prop->Kind != tkClass)
            Fail(p.Line,
                 "property " + std::string(seg) + " of " + cur->ClassName() + " has no parts");
        // The reader does not create sub-objects, so the owner must have made this one before its
        // parts are set.
        TObject* next = prop->GetObj(*cur);
        if (!next)
            Fail(p.Line,
                 "property " + std::string(seg) + " of " + cur->ClassName() + " is not set");
        cur = next;
        path.remove_prefix(dot + 1);
    }
}

void Reader::SetValue(TObject* obj, const TPropInfo& prop, const TFormProperty& p) {
    const TFormValue& v = p.Value;
    // Does not return, since Fail throws; the lines after a failed kind check below rely on that.
    auto wrong = [&] {
        Fail(p.Line,
             "property " + std::string(p.Path) + " of " + obj->ClassName() + " cannot take " + KindName(v.Kind));
    };
    // A read-only collection is let through because its items are changed in place and the
    // property itself is not assigned.
    if (!prop.Writable() && !(prop.Kind == tkClass && v.Kind == TFormValueKind::Collection))
        Fail(p.Line, "property " + std::string(p.Path) + " of " + obj->ClassName() + " is read-only");
    try {
        switch (prop.Kind) {
        // An identifier is passed on as text, so that a named constant such as clBtnFace can stand
        // for its number.
        case tkInteger:
            if (v.Kind == TFormValueKind::Integer)
                SetOrdProp(*obj, prop, v.Int);
            else if (v.Kind == TFormValueKind::Ident)
                SetPropText(*obj, prop, v.Text);
            else
                wrong();
            return;
        case tkChar:
            if (v.Kind == TFormValueKind::Integer)
                SetOrdProp(*obj, prop, v.Int);
            else if (v.Kind == TFormValueKind::String)
                SetPropText(*obj, prop, v.Text);
            else
                wrong();
            return;
        case tkEnumeration:
            if (v.Kind != TFormValueKind::Ident) wrong();
            SetPropText(*obj, prop, v.Text);
            return;
        case tkFloat:
            if (v.Kind != TFormValueKind::Integer && v.Kind != TFormValueKind::Float) wrong();
            SetFloatProp(*obj, prop, v.Float);
            return;
        case tkString:
            if (v.Kind != TFormValueKind::String) wrong();
            SetStrProp(*obj, prop, std::string(v.Text));
            return;
        case tkSet: {
            if (v.Kind != TFormValueKind::Set) wrong();
            // Each element sets the bit of its ordinal: elements with ordinals 0 and 2 give 1 + 4
            // = 5. An empty set has no names to visit and stores 0. Ordinals from 64 up have no
            // bit in the mask and are refused.
            std::uint64_t bits = 0;
            v.ForEachName([&](std::string_view n) {
                int e = prop.Enum->ValueOf(n);
                if (e < 0 || e >= 64)
                    Fail(p.Line,
                         "'" + std::string(n) + "' is not a value of " + prop.Enum->TypeName());
                bits |= std::uint64_t{1} << e;
            });
            SetOrdProp(*obj, prop, static_cast<std::int64_t>(bits));
            return;
        }
        case tkClass:
            if (v.Kind == TFormValueKind::Collection) return SetCollection(obj, prop, p);
            if (v.Kind != TFormValueKind::Ident) wrong();
            // The object named here may not exist yet, so the assignment waits for
            // ResolveReferences.
            references_.push_back(Pending{obj, &prop, v.Text, p.Line});
            return;
        case tkMethod:
            if (v.Kind != TFormValueKind::Ident) wrong();
            events_.push_back(Pending{obj, &prop, v.Text, p.Line});
            return;
        }
    } catch (const EReadError&) {
        // This error already carries its resource and line, for instance from a property inside a
        // collection item; wrapping it again would put a second prefix in front.
        throw;
    } catch (const Exception& e) {
        Fail(p.Line, "invalid value for property " + std::string(p.Path) + ": " + e.Message());
    }
}

// Replaces the content of the collection, so a descendant's description that gives the property
// again discards the ancestor's items and does not add to them. EndUpdate is called on both ways
// out, to keep it paired with BeginUpdate.
void Reader::SetCollection(TObject* obj, const TPropInfo& prop, const TFormProperty& p) {
    auto* coll = dynamic_cast<TCollection*>(prop.GetObj(*obj));
    if (!coll) Fail(p.Line, "property " + std::string(p.Path) + " of " + obj->ClassName() + " is no collection");
    coll->BeginUpdate();
    try {
        coll->Clear();
        for (const TFormItem& item : p.Value.Items()) {
            TCollectionItem* it = coll->Add();
            // Items take the same path as components, so they may hold dotted names, references,
            // events and collections of their own.
            ApplyProperties(it, item.Properties);
        }
    } catch (...) {
        coll->EndUpdate();
        throw;
    }
    coll->EndUpdate();
}

// Tries the root's own name, then its components, then a qualified name. In "frmOther.btnOk" the
// dot is at 8, which gives the owner "frmOther" and the rest "btnOk". Other forms are found only
// if they already exist, and the first form with the owner's name decides the answer. The caller
// reports null as an error.
TComponent* Reader::FindReference(std::string_view name) const {
    if (SameText(name, root_.Name())) return &root_;
    if (TComponent* c = root_.FindComponent(name)) return c;
    // "frmOther.btnOk": a component of the root by its qualified name, or of another form.
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return nullptr;
    std::string_view owner = name.substr(0, dot), rest = name.substr(dot + 1);
    if (SameText(owner, root_.Name())) return root_.FindComponent(rest);
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (SameText(Screen->Forms(i)->Name(), owner)) return Screen->Forms(i)->FindComponent(rest);
    return nullptr;
}

void Reader::ResolveReferences() {
    std::vector<Pending> refs;
    // Moves the queue out, so the member is empty for the next description and no entry is applied
    // twice.
    refs.swap(references_);
    for (const Pending& r : refs) {
        TComponent* target = nullptr;
        // The word nil, in any case of letters, assigns null; a descendant can use it to remove a
        // reference set by its ancestor.
        if (!SameText(r.name, "nil")) {
            target = FindReference(r.name);
            if (!target)
                Fail(r.line, "component " + std::string(r.name) + " not found for property " + r.prop->Name);
        }
        try {
            SetObjectProp(*r.obj, *r.prop, target);
        } catch (const Exception& e) {
            Fail(r.line, "invalid value for property " + r.prop->Name + ": " + e.Message());
        }
    }
}

void Reader::BindEvents() {
    std::vector<Pending> events;
    events.swap(events_);
    // Many components share a handler: each name is bound to the root once.
    TNameMap<TMethod> bound;
    for (const Pending& e : events) {
        TMethod m;
        // For nil the method stays empty, which takes away a handler that an ancestor's
        // description had set.
        if (!SameText(e.name, "nil")) {
            auto it = bound.find(e.name);
            // Handlers are looked up on the root even when the event belongs to a nested component
            // or a sub-object.
            if (it == bound.end()) it = bound.emplace(e.name, root_.MethodAddress(e.name)).first;
            m = it->second;
            if (!m.Assigned())
                Fail(e.line, "handler " + std::string(e.name) + " for " + e.prop->Name + " not found in " +
                                 root_.ClassName());
        }
        try {
            SetMethodProp(*e.obj, *e.prop, m);
        } catch (const Exception& ex) {
            Fail(e.line,
                 "handler " + std::string(e.name) + " does not fit " + e.prop->Name + ": " + ex.Message());
        }
    }
}

// Clears csReading on all components before the first Loaded runs, but csLoading on each only
// after its own Loaded. A Loaded that looks at a component later in the list therefore still sees
// it as loading.
void Reader::Finish() {
    std::vector<TComponent*> loaded;
    loaded.swap(loaded_);
    for (TComponent* c : loaded)
        c->SetComponentStateFlag(csReading, false);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        try {
            loaded[i]->Loaded();
            loaded[i]->SetComponentStateFlag(csLoading, false);
        } catch (...) {
            // Starts at i, because the component whose Loaded threw still has its flag. The
            // components after it do not get their Loaded call.
            for (std::size_t j = i; j < loaded.size(); ++j)
                loaded[j]->SetComponentStateFlag(csLoading, false);
            throw;
        }
    }
}

// Clears flags only: components created so far stay with the root, their owner, and values already
// set are not undone.
void Reader::Abort() noexcept {
    for (TComponent* c : loaded_) {
        c->SetComponentStateFlag(csReading, false);
        c->SetComponentStateFlag(csLoading, false);
    }
    loaded_.clear();
}

// Every published component field of the instance's classes was filled.
void CheckFields(const TComponent& instance) {
    // Goes up to the topmost class, past the ancestor at which InitInheritedComponent stops
    // reading.
    for (const TClassInfo* c = &instance.ClassType(); c; c = c->Parent())
        for (const TFieldInfo& f : c->OwnFields())
            if (!f.Get(instance))
                throw EReadError("component " + f.Name + " of " + instance.ClassName() +
                                 " is missing from its descriptions");
}

} // namespace

void ReadComponent(TComponent& root, const TFormObject& tree, std::string_view resourceName) {
    Reader r(root);
    try {
        r.Read(tree, resourceName);
    } catch (...) {
        r.Abort();
        throw;
    }
    // Stands outside the try block because Finish clears the remaining flags itself when a Loaded
    // throws.
    r.Finish();
}

void ReadComponentRes(std::string_view resourceName, TComponent& root) {
    auto text = FindResourceText(resourceName);
    if (!text) throw EResNotFound("Resource " + std::string(resourceName) + " not found");
    // The parsed tree is a temporary that lives until the call returns, which the reader needs, as
    // its queued names are views into it.
    ReadComponent(root, ParseFormDescription(*text, resourceName), resourceName);
}

bool InitInheritedComponent(TComponent& instance, const TClassInfo& rootAncestor) {
    std::vector<const TClassInfo*> chain;
    // Collects from the instance's class upwards, and the loop below walks it backwards. For TfrmB
    // derived from TfrmA, with TForm next and TCustomForm as the stop, the order of reading is
    // TForm, TfrmA, TfrmB.
    for (const TClassInfo* c = &instance.ClassType(); c && c != &rootAncestor; c = c->Parent())
        chain.push_back(c);
    // Parse everything first: a broken description changes nothing.
    std::vector<std::pair<std::string, TFormObject>> trees;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string& name = (*it)->Name();
        if (auto text = FindResourceText(name))
            trees.emplace_back(name, ParseFormDescription(*text, name));
        else if (!(*it)->OwnFields().empty())
            throw EResNotFound("Resource " + name + " not found");
    }
    if (trees.empty()) return false;
    // One reader for the whole chain, so Loaded runs once per component, after the last
    // description has been applied.
    Reader r(instance);
    try {
        for (auto& [name, tree] : trees)
            r.Read(tree, name);
    } catch (...) {
        r.Abort();
        throw;
    }
    r.Finish();
    CheckFields(instance);
    return true;
}

} // namespace kv
