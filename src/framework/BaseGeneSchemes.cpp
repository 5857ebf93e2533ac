// Saved schemes: the values of named component properties kept on the
// application server under a scheme name, and the scheme list beside the pages.
#include "framework/BaseGene.h"

#include "controls/SelectPnl.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/PropHelpers.h"
#include "support/LibStrs.h"

namespace kelm44 {

// ---- the values of a scheme --------------------------------------------------------------

std::string TfrmBaseGene::SchemeValueLine(const std::string& AKey) {
    // Turns one "component.property" key into one line of text that RestoreValues can read back. A
    // key that cannot be resolved gives an empty line, not an error.
    std::string name, prop;
    if (!SplitKey(AKey, name, prop)) return {};
    kv::TComponent* c = FindComponent(name);
    if (!c) return {};
    const kv::TPropInfo* p = kv::GetPropInfo(c, prop);
    if (!p) {
        // A combo box whose named property is not found is stored by its item index, -1 when
        // nothing is selected; RestoreValues handles the same case in the same way.
        auto* combo = dynamic_cast<kv::TCustomComboBox*>(c);
        return combo ? std::to_string(combo->ItemIndex()) : std::string();
    }
    std::string v;
    switch (p->Kind) {
    case kv::tkInteger:
    case kv::tkChar:
    case kv::tkSet:
        v = std::to_string(kv::GetOrdProp(*c, *p));
        break;
    case kv::tkEnumeration:
        // Enumerations are stored by name, not by number, so the text remains valid if the order
        // of the values changes. Without type information the property is treated as a boolean.
        v = kv::GetEnumName(p->Enum ? *p->Enum : kv::BooleanInfo(), kv::GetOrdProp(*c, *p));
        break;
    case kv::tkFloat:
        v = kv::FloatToStr(kv::GetFloatProp(*c, *p));
        break;
    case kv::tkString:
        // Dates and months are written in a storage form, not as displayed, so that a scheme can
        // be read back under another date mask.
        if (InNameList(DateFieldNames, name))
            DateRuleValue(c, v);
        else if (InNameList(MonthFieldNames, name))
            v = MonthToStorage(kv::GetStrProp(*c, *p));
        else
            v = kv::GetStrProp(*c, *p);
        break;
    default:
        break;
    }
    auto* panel = dynamic_cast<TSelectPanel*>(c);
    // From here on only select panels are handled. RestoreValues expects the style name in the
    // first field of the line, so a panel's key has to name its style property.
    if (!panel) return v;
    // A date range needs its ends in storage form as well, so DateRuleValue supplies them in place
    // of the panel's plain text.
    if (panel->Style() == sp_Range && InNameList(DateFieldNames, name)) {
        std::string range;
        DateRuleValue(panel, range);
        return v + kFieldSep + range;
    }
    // The panel's value text after its style name.
    std::string text = PanelValueText(*panel);
    // PanelValueText starts with a style name of its own, which v already supplies. Everything
    // from the first separator on is kept, so the style does not appear twice.
    std::size_t cut = text.find(kFieldSep);
    return v + (cut == std::string::npos ? std::string() : text.substr(cut));
}

bool TfrmBaseGene::SaveScheme(const std::string& AKeys, const std::string& AName, bool AIsDefault) {
    try {
        std::string values, rest = AKeys, key;
        while (!rest.empty()) {
            SplitFirst(rest, ";", key);
            // Each key adds a line, even an empty one, because RestoreValues pairs keys and lines
            // by position. If the second of three components is missing, the third value still
            // stands on line three.
            values += SchemeValueLine(kv::Trim(key)) + "\r\n";
        }
        // The keys the values were taken with travel with them.
        kv::Variant p = kv::VarArrayOf({KvConverter->InterfaceToData(AName), UserId,
                                        kv::FormatDateTime("yyyymmdd", kv::Date()), ProgramId,
                                        AKeys, KvConverter->InterfaceToData(values), AIsDefault});
        std::string r = kv::VarToStr(kv::CallMethod(AppServer, "InsertConTable", p));
        // The server answers with an empty text on success. Raising here sends a refusal down the
        // same path as a failed call, and the caller just gets false.
        if (!r.empty()) throw kv::Exception(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A stored number; a text that is none raises.
std::int64_t StoredInteger(const std::string& L) {
    // Raising, rather than falling back to 0, makes RestoreValues report a damaged number instead
    // of setting a wrong value.
    std::int64_t v = 0;
    if (!kv::TryTextToInteger(kv::Trim(L), v))
        throw kv::EConvertError("'" + L + "' is not a valid integer value");
    return v;
}

} // namespace

bool TfrmBaseGene::RestoreValues(const std::string& AKeys, const std::string& AValues) {
    try {
        // Takes keys and lines off their texts in step. Components are set one by one, so when a
        // bad value ends the restore with false, those before it keep their new values.
        std::string keys = AKeys, values = AValues, key, line, name, prop;
        while (!keys.empty()) {
            SplitFirst(keys, ";", key);
            // A key without its line (the text ended) is skipped.
            const bool hasLine = !values.empty();
            // The line is taken before the key is examined, so a malformed key or a component no
            // longer on the form still uses up its line and the following pairs stay aligned.
            SplitFirst(values, "\r\n", line);
            // An empty line is still a value: a remaining "\r\n" clears a text field, whereas no
            // remaining text skips the key.
            if (!hasLine || !SplitKey(kv::Trim(key), name, prop)) continue;
            kv::TComponent* c = FindComponent(name);
            if (!c) continue;
            BeforeRestoreValue(c, line);
            if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
                // The line itself, not the panel's current style, decides whether it holds a date
                // range.
                if (GetField(line, std::string(1, kFieldSep), 1) == "sp_Range" &&
                    InNameList(DateFieldNames, name)) {
                    // The mask is set before the values, so the dates arrive in the format the
                    // edits then expect. Each stored date is converted to display form by the
                    // function passed in.
                    panel->SetEditMask(DateMask());
                    RestorePanelValue(*panel, line, [this](const std::string& d) {
                        return DateToDisplay(Date8ToDate(kv::Trim(d)));
                    });
                } else {
                    RestorePanelValue(*panel, line);
                }
                // Panels finish here; AfterRestoreValue is called only for other components.
                continue;
            }
            const kv::TPropInfo* p = kv::GetPropInfo(c, prop);
            if (!p) {
                if (auto* combo = dynamic_cast<kv::TCustomComboBox*>(c))
                    combo->SetItemIndex(static_cast<int>(StoredInteger(line)));
                AfterRestoreValue(c, line);
                continue;
            }
            switch (p->Kind) {
            case kv::tkInteger:
            case kv::tkChar:
            case kv::tkSet:
                kv::SetOrdProp(*c, *p, StoredInteger(line));
                break;
            case kv::tkEnumeration: {
                int v = kv::GetEnumValue(p->Enum ? *p->Enum : kv::BooleanInfo(), line);
                // A name the enumeration does not know gives a negative number, which must not
                // reach the property.
                if (v < 0) throw kv::EConvertError("'" + line + "' is no value of " + prop);
                kv::SetOrdProp(*c, *p, v);
                break;
            }
            case kv::tkFloat:
                kv::SetFloatProp(*c, *p, kv::StrToFloat(kv::Trim(line)));
                break;
            case kv::tkString:
                if (InNameList(DateFieldNames, name)) {
                    // As with the panels, the mask comes first and the converted text second.
                    kv::SetStrPropByName(c, "EditMask", DateMask());
                    kv::SetStrProp(*c, *p, DateToDisplay(Date8ToDate(kv::Trim(line))));
                } else if (InNameList(MonthFieldNames, name)) {
                    kv::SetStrPropByName(c, "EditMask", MonthMask());
                    // A stored month has no day, so "01" completes it: "202405" becomes
                    // "20240501", which Date8ToDate can read.
                    kv::SetStrProp(*c, *p, MonthToDisplay(Date8ToDate(kv::Trim(line) + "01")));
                } else {
                    kv::SetStrProp(*c, *p, line);
                }
                break;
            default:
                // A kind a line cannot hold ends the restore; what is set stays.
                return true;
            }
            AfterRestoreValue(c, line);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Called by btnOpenClick once the values have been restored, for descendants that have to react to
// an opened scheme.
bool TfrmBaseGene::AfterSchemeOpened() {
    return true;
}
// BeforeRestoreValue and AfterRestoreValue let a descendant prepare a component before its value
// is set or follow it up afterwards. AValue is the stored line, not the displayed text.
void TfrmBaseGene::BeforeRestoreValue(kv::TComponent* AComponent, const std::string& AValue) {}
void TfrmBaseGene::AfterRestoreValue(kv::TComponent* AComponent, const std::string& AValue) {}

// ---- the scheme list -------------------------------------------------------------------

void TfrmBaseGene::lstConditionKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift) {}

namespace {

// The creation date of a record for the list: stored as "YYYYMMDD" text, or
// as a date by a provider that keeps dates.
std::string SchemeDateText(const kv::TField* F) {
    if (!F || F->IsNull()) return {};
    if (F->DataType() == kv::ftDateTime || F->DataType() == kv::ftDate)
        return kv::DateToStr(F->AsDateTime());
    // Text that does not give a date comes back as 0 and shows as an empty cell instead of day
    // zero.
    const kv::TDateTime d = Date8ToDate(kv::Trim(F->AsString()));
    return d == 0 ? std::string() : kv::DateToStr(d);
}

} // namespace

void TfrmBaseGene::SetupSchemeColumns() {
    // The order of the columns matters: the first shows an item's caption and the second its first
    // subitem, which LoadSchemeList fills with the scheme name and the creation date.
    kv::TListColumns* columns = lstCondition->Columns();
    columns->Clear();
    kv::TListColumn* name = columns->Add();
    name->SetCaption(TextOf("TfrmBaseGene", "sProjectName", "方案名称", true));
    name->SetWidth(kv::ColumnHeaderWidth);
    name->SetAlignment(kv::taRightJustify);
    kv::TListColumn* created = columns->Add();
    created->SetCaption(TextOf("TfrmBaseGene", "sCreateTime", "创建时间", true));
    created->SetWidth(kv::ColumnHeaderWidth);
    created->SetAlignment(kv::taLeftJustify);
}

bool TfrmBaseGene::LoadSchemeList() {
    // Without a server object there is nothing to ask, so the list is left untouched and the
    // caller gets false.
    if (AppServer.Target().Type() != kv::varDispatch) return false;
    // A server object that keeps no schemes (no scheme provider) lists none.
    kv::TCustomRemoteServer* source = ClientDataSet1->RemoteServer();
    if (!source || !source->GetProvider(ClientDataSet1->ProviderName())) return false;
    kv::TListItems* items = lstCondition->Items();
    const kv::TViewStyle style = lstCondition->ViewStyle();
    items->BeginUpdate();
    kv::TCursorScope hourglass(kv::crHourGlass);
    // Filled in the list style; a failure leaves it so, as far as it came.
    lstCondition->SetViewStyle(kv::vsList);
    try {
        items->Clear();
        kv::CallMethod(AppServer, "LoadTable", kv::VarArrayOf({UserId, ProgramId}));
        // Closing and opening again makes the data set fetch its rows after the server call,
        // instead of keeping those of an earlier load.
        ClientDataSet1->Close();
        ClientDataSet1->Open();
        ClientDataSet1->First();
        kv::TField* name = ClientDataSet1->FieldByName("NCONDITION");
        kv::TField* date = ClientDataSet1->FieldByName("CREATE_DATE");
        for (; !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
            kv::TListItem* item = items->Add();
            item->SetImageIndex(0);
            // The caption is the converted name, so methods that start from a list item convert it
            // back with InterfaceToData before using it as a key.
            item->SetCaption(KvConverter->DataToInterface(name->AsString()).ToString());
            item->SubItems().Add(SchemeDateText(date));
        }
    } catch (const std::exception& e) {
        // The update block must be closed on this path too, or the list would stay frozen after
        // the error.
        items->EndUpdate();
        throw kv::Exception(e.what());
    }
    // The user's view style returns while the update is still held, before the list may repaint.
    lstCondition->SetViewStyle(style);
    items->EndUpdate();
    return true;
}

// The key is the scheme name in data form, then user and program, in that order. On success the
// data set stands on the record, which btnOpenClick and lstConditionEdited rely on.
bool TfrmBaseGene::LocateScheme(const std::string& AName) {
    if (!ClientDataSet1->Active()) return false;
    return ClientDataSet1->FindKey({KvConverter->InterfaceToData(AName), UserId, ProgramId});
}

void TfrmBaseGene::btnOpenClick(kv::TObject* Sender) {
    kv::TListItem* item = lstCondition->Selected();
    if (!item || !LocateScheme(item->Caption())) return;
    // The keys come from the record, not from the form's present key list, so an older scheme is
    // still paired with the lines it was saved with. Only the values are converted, mirroring
    // SaveScheme.
    const std::string keys = ClientDataSet1->FieldByName("SCONDITION")->AsString();
    const std::string values =
        KvConverter->DataToInterface(ClientDataSet1->FieldByName("VCONDITION")->AsString())
            .ToString();
    kv::TCursorScope hourglass(kv::crHourGlass);
    if (!RestoreValues(keys, values)) ShowMessageCode("R", "200235");
    // Runs after a failed restore as well, since part of the components may already have changed.
    AfterSchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(kv::TObject* Sender) {
    kv::TListItem* item = lstCondition->Selected();
    if (!item) return;
    const std::string name = item->Caption();
    const std::string ask = TextOf("TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？", true);
    if (ShowMessageBox(ask + name, kv::mtConfirmation, {kv::mbYes, kv::mbNo}) != kv::mrYes) return;
    const std::string r = kv::VarToStr(
        kv::CallMethod(AppServer, "DeleteConTable",
                       kv::VarArrayOf({KvConverter->InterfaceToData(name), UserId, ProgramId})));
    // A refusal by the server ends the handler here, so the list is reloaded only after a
    // successful delete.
    if (!r.empty()) throw kv::Exception(r);
    LoadSchemeList();
}

void TfrmBaseGene::btnInsertClick(kv::TObject* Sender) {
    // Leaving the field runs its exit checks; a failed one stops the save here
    // and in the descendant's handler.
    CheckFailed = false;
    if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
    // EAbort is the silent exception: it shows no message, yet unwinds through a descendant's
    // handler that called this one, so its save code does not run.
    if (CheckFailed) throw kv::EAbort("");
}

std::string TfrmBaseGene::SchemeNameError(const kv::TListItem* AItem, const std::string& S) {
    // Checks run from blank to length to duplicate, and the first failure gives the message; an
    // empty result means the name may be used.
    if (kv::Trim(S).empty())
        return TextOf("TfrmBaseGene", "sProjNameEmpty", "方案名不可空白!", true);
    // The length counts bytes in the user's code page, not characters or UTF-8 bytes. Ten Chinese
    // characters make 20 bytes in code page 936 but 30 in UTF-8.
    if (kv::ByteLengthInCodePage(S, GetUICodePage()) > MaxSchemeNameBytes)
        return TextOf("TfrmBaseGene", "sProjNameError", "方案名长度不可大于20!", true);
    bool taken = false;
    lstCondition->Items()->ForEach([&](const kv::TListItem& other) {
        // The item being renamed is left out, so keeping its own name is no duplicate. The
        // comparison is exact, including case.
        taken = taken || (&other != AItem && other.Caption() == S);
    });
    if (taken) return TextOf("TfrmBaseGene", "sProjNameExist", "此方案名称已经存在！", true);
    return {};
}

void TfrmBaseGene::lstConditionEdited(kv::TObject* Sender, kv::TListItem* Item, std::string& S) {
    if (!Item) return;
    // During this event the item still has its former caption while S holds the typed text. What S
    // contains on return becomes the caption, so writing the old name back cancels the rename.
    const std::string old = Item->Caption();
    if (std::string error = SchemeNameError(Item, S); !error.empty()) {
        ShowMessageBox(error, kv::mtError, {kv::mbOK});
        S = old;
        return;
    }
    // An unchanged name needs no call to the server.
    if (S == old) return;
    const kv::Variant oldKey =
        kv::VarArrayOf({KvConverter->InterfaceToData(old), UserId, ProgramId});
    const kv::Variant newKey = kv::VarArrayOf({KvConverter->InterfaceToData(S), UserId, ProgramId});
    const std::string r = kv::VarToStr(kv::CallMethod(AppServer, "ChangeConName", oldKey, newKey));
    if (!r.empty()) {
        ShowMessageBox(TextOf("TfrmBaseGene", "sFailedRename", "更改方案名失败!", true),
                       kv::mtError, {kv::mbOK});
        S = old;
        throw kv::Exception(r);
    }
    // The local copy follows the server.
    if (LocateScheme(old)) {
        ClientDataSet1->Edit();
        ClientDataSet1->FieldByName("NCONDITION")
            ->SetAsString(KvConverter->InterfaceToData(S).ToString());
        ClientDataSet1->Post();
        // The server has already made the change, so it is merged into the base data; otherwise it
        // would remain in the change log as a pending update.
        ClientDataSet1->MergeChangeLog();
    }
}

// The view commands go through here, so that the checked menu item matches the style of the list.
void TfrmBaseGene::SetSchemeView(kv::TViewStyle AStyle, kv::TMenuItem* AItem) {
    lstCondition->BeginUpdate();
    lstCondition->SetViewStyle(AStyle);
    lstCondition->EndUpdate();
    AItem->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsIcon, N7);
}
void TfrmBaseGene::ViewSmallIconExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsSmallIcon, N8);
}
void TfrmBaseGene::ViewListExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsList, N9);
}
void TfrmBaseGene::ViewReportExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsReport, N10);
}

void TfrmBaseGene::ToolButton1Click(kv::TObject* Sender) {
    static const char* const kViews[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};
    // The button's tag remembers the current view and wraps round: after 3 comes (3 + 1) % 4 = 0,
    // the icon view.
    const std::intptr_t tag = (ToolButton1->Tag() + 1) % 4;
    ToolButton1->SetTag(tag);
    // The handler is looked up by name, for example "ViewListExecute". Renaming one of these
    // methods without changing the table would not fail to compile; the click would simply do
    // nothing.
    kv::TMethod handler = MethodAddress(std::string(kViews[tag]) + "Execute");
    if (handler) handler.Call<void(kv::TObject*)>(Sender);
}

} // namespace kelm44
