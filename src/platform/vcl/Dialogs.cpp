/*
 * Builds, sizes and runs modal message boxes. CreateMessageDialog turns a text, a type and a
 * button set into a form; MessageDlg and MessageBox show that form and free it, and ShowMessage
 * and the application's own message and exception boxes end in those two. Arrange measures the
 * text through TextExtent and places label, buttons and box around the result, once on creation
 * and again on each ShowModal. ShowModal then records what was shown and how it was answered.
 */
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TMessageForm, {})

namespace {
struct ButtonInfo {
    const char* name;
    const char* caption;
    TModalResult result;
};
// Indexed by the TMsgDlgBtn value, so the rows must keep the order of that enumeration: mbYes is
// row 0, mbHelp row 10. Help carries mrNone, so pressing it does not end the dialog.
constexpr ButtonInfo kButtons[] = {
    {"Yes", "&Yes", mrYes},
    {"No", "&No", mrNo},
    {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},
    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore},
    {"All", "&All", mrAll},
    {"NoToAll", "N&o to All", mrNoToAll},
    {"YesToAll", "Yes to &All", mrYesToAll},
    {"Help", "&Help", mrNone},
};
// Indexed by TMsgDlgType. mtCustom has no entry, so callers must handle it before indexing.
constexpr const char* kCaptions[] = {"Warning", "Error", "Information", "Confirm"};

constexpr int kMaxWidth = 600;

// Counts code points from U+2E80 on as wide, except U+D800 to U+F8FF, which are surrogates and
// private use.
bool IsWideChar(char32_t c) {
    return c >= 0x2E80 && !(c >= 0xD800 && c <= 0xF8FF);
}

// How many lines one written line takes when wrapped at kMaxWidth as a
// label wraps it: after spaces and around wide characters. The box takes its
// full width; a word wider than that is not broken, widest grows to hold it. Wide punctuation
// that may not start or end a line can move a word down, so lines are
// filled two wide characters short of the limit.
int WrappedLines(const TFont& font, std::string_view line, int& widest) {
    const std::u32string cps = ToCodePoints(line);
    // With wide characters 12 across, lines are filled to 576 instead of 600. The 1 keeps a
    // reserve for a font that reports no width.
    const int fill = kMaxWidth - 2 * std::max(1, TextWidth(font, "中"));
    int lines = 1, used = 0;
    std::size_t i = 0;
    while (i < cps.size()) {
        std::size_t j = i + 1;
        // Takes the next piece that must stay together: a wide character alone, or a run up to and
        // including a space or up to a wide character. "ab 中" splits into "ab " and "中".
        if (!IsWideChar(cps[i]))
            while (j < cps.size() && cps[j - 1] != ' ' && !IsWideChar(cps[j]))
                ++j;
        const int w = TextWidth(font, FromCodePoints(cps.substr(i, j - i)));
        // Pieces of 300, 300 and 200 with a fill of 576 take two lines: the second would reach 600
        // and moves down, the third fits beside it. The test for used > 0 keeps an overlong first
        // word from leaving an empty line above it.
        if (used > 0 && used + w > fill) {
            ++lines;
            used = 0;
        }
        used += w;
        widest = std::max({widest, kMaxWidth, w});
        i = j;
    }
    return lines;
}

// The room the message takes in the label's font (the widgetset's metrics
// when there is one): lines broken where the text breaks them, a line wider
// than the box's limit wrapped, and counted as as many lines as it needs.
void TextExtent(const TFont& font, const std::string& s, int& w, int& h) {
    int lines = 0, widest = 0;
    const int lineHeight = std::max({16, TextHeight(font) + 2, LineHeight(font)});
    std::size_t start = 0;
    // Runs one step past the last byte so that the final line is counted without a break after it.
    // An empty text is one line, and "a\n" is two.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        const bool end = i == s.size();
        if (!end && s[i] != '\n' && s[i] != '\r') continue;
        const std::string_view line = std::string_view(s).substr(start, i - start);
        const int width = TextWidth(font, line);
        if (width <= kMaxWidth) {
            widest = std::max(widest, width);
            ++lines;
        } else {
            lines += WrappedLines(font, line, widest);
        }
        // Skips the second half of a CR LF pair, which would otherwise count as an extra empty
        // line.
        if (!end && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    w = widest + 4;
    h = lines * lineHeight;
}
} // namespace

std::string MsgDlgButtonName(TMsgDlgBtn b) {
    return kButtons[b].name;
}
TModalResult MsgDlgButtonResult(TMsgDlgBtn b) {
    return kButtons[b].result;
}

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner) {}

std::string TMessageForm::MessageText() const {
    return message_ ? message_->Caption() : std::string();
}

// Null when the button was not asked for; default_ and cancel_ can name such a button.
TButton* TMessageForm::Button(TMsgDlgBtn b) const {
    for (auto& [kind, button] : buttonList_)
        if (kind == b) return button;
    return nullptr;
}

TButton* TMessageForm::DefaultButton() const {
    return Button(default_);
}
TButton* TMessageForm::CancelButton() const {
    return Button(cancel_);
}

// Clicks the button as a user would, so its handlers run and its modal result is set. A box with
// only Ignore has neither a cancel nor a default button here and falls back to the form's own
// answer.
void TMessageForm::DefaultModalAnswer() {
    if (TButton* b = CancelButton())
        b->Click();
    else if (TButton* d = DefaultButton())
        d->Click();
    else
        TForm::DefaultModalAnswer();
}

// Needs message_ to be set. Three buttons make a row of 3 * 75 + 2 * 8 = 241; with a text 100 wide
// the box is max(176, 273) = 273 wide and the row starts at 16. A text 18 high still gets 32, so
// the buttons sit at 64 and the box is 105 high.
void TMessageForm::Arrange() {
    int textW, textH;
    TextExtent(*message_->Font(), message_->Caption(), textW, textH);
    message_->SetBounds(60, 16, textW, textH);
    constexpr int bw = 75, bh = 25, gap = 8;
    const int count = static_cast<int>(buttonList_.size());
    const int rowW = count * bw + std::max(count - 1, 0) * gap;
    const int clientW = std::max(60 + textW + 16, rowW + 32);
    const int top = 16 + std::max(textH, 32) + 16;
    int x = (clientW - rowW) / 2;
    for (auto& [kind, button] : buttonList_) {
        button->SetBounds(x, top, bw, bh);
        x += bw + gap;
    }
    SetClientWidth(clientW);
    SetClientHeight(top + bh + 16);
}

int TMessageForm::ShowModal() {
    // The font may have changed since the dialog was made (a language's font).
    Arrange();
    // Read before the form runs, so the record tells whether a responder was set when the dialog
    // opened.
    bool responded = static_cast<bool>(ModalResponder());
    int answer = TForm::ShowModal();
    // Filled in after the answer is known; a dialog that ends in an exception leaves no record.
    TDialogRecord r;
    r.Kind = dlgType_;
    r.Caption = Caption();
    r.Text = MessageText();
    for (auto& [kind, button] : buttonList_)
        r.Buttons.push_back(MsgDlgButtonName(kind));
    r.Answer = answer;
    r.Responded = responded;
    RecordDialog(std::move(r));
    return answer;
}

TMessageForm* CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons) {
    auto* f = New<TMessageForm>(Application);
    try {
        f->dlgType_ = type;
        f->buttons_ = buttons;
        f->SetBorderStyle(bsDialog);
        f->SetBorderIcons({biSystemMenu});
        f->SetPosition(poScreenCenter);
        f->SetCaption(type == mtCustom ? Application->Title() : kCaptions[type]);
        // Yes and No without OK give Yes as default and No as cancel; OK alone serves as both.
        // Abort, Retry, Ignore has Retry as default and no cancel button, since the last choice,
        // OK, is not in the set.
        f->default_ = buttons.Contains(mbOK) ? mbOK : buttons.Contains(mbYes) ? mbYes : mbRetry;
        f->cancel_ = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbOK;

        auto* label = new TLabel(f);
        label->SetName("Message");
        label->SetParent(f);
        // Sized by Arrange, for every line as wrapped, not by the label's own rule.
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetCaption(text);
        f->message_ = label;
        // Walks the enumeration, so buttons stand in its order however the caller listed them.
        for (int i = mbYes; i <= mbHelp; ++i) {
            auto b = static_cast<TMsgDlgBtn>(i);
            if (!buttons.Contains(b)) continue;
            auto* button = new TButton(f);
            button->SetName(kButtons[b].name);
            button->SetParent(f);
            button->SetCaption(kButtons[b].caption);
            button->SetModalResult(kButtons[b].result);
            button->SetDefault(b == f->default_);
            button->SetCancel(b == f->cancel_);
            f->buttonList_.emplace_back(b, button);
        }
        // Comes after the label and all buttons exist, since the size depends on both.
        f->Arrange();
        if (TButton* d = f->DefaultButton()) f->SetActiveControl(d);
    } catch (...) {
        // The application owns the form, so a half-built one would otherwise stay until the
        // program ends.
        f->Free();
        throw;
    }
    return f;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    std::unique_ptr<TMessageForm, TFreeDeleter> f(CreateMessageDialog(text, type, buttons));
    return f->ShowModal();
}

void ShowMessage(const std::string& text) {
    MessageDlg(text, mtCustom, {mbOK});
}

// Bits 4 to 7 of the flags choose the type and the lowest four the buttons: MB_YESNO with
// MB_ICONQUESTION is 0x24, giving a confirmation with Yes and No. Unknown values fall back to a
// custom type and a lone OK; higher bits are ignored.
int MessageBox(const std::string& text, const std::string& caption, int flags) {
    TMsgDlgType type = mtCustom;
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        type = mtError;
        break;
    case MB_ICONQUESTION:
        type = mtConfirmation;
        break;
    case MB_ICONEXCLAMATION:
        type = mtWarning;
        break;
    case MB_ICONASTERISK:
        type = mtInformation;
        break;
    }
    TMsgDlgButtons buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = mbOKCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = mbAbortRetryIgnore;
        break;
    case MB_YESNOCANCEL:
        buttons = mbYesNoCancel;
        break;
    case MB_YESNO:
        buttons = {mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        buttons = {mbRetry, mbCancel};
        break;
    default:
        buttons = {mbOK};
        break;
    }
    std::unique_ptr<TMessageForm, TFreeDeleter> f(CreateMessageDialog(text, type, buttons));
    // Replaces the caption taken from the type, and does so before showing so that the record
    // holds the caller's caption.
    f->SetCaption(caption);
    return f->ShowModal();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    // The namespace is needed: the bare name would find this method and call it without end.
    return kv::MessageBox(text, caption, flags);
}

// EAbort is the silent exception that only stops an operation, so it shows nothing. Other messages
// get a closing full stop when they lack one: "Disk full" is shown as "Disk full.", and an empty
// message stays empty.
void TApplication::ShowException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    std::string msg = e.what();
    if (!msg.empty() && msg.back() != '.') msg += '.';
    kv::MessageBox(msg, title_, MB_OK | MB_ICONERROR);
}

} // namespace kv
