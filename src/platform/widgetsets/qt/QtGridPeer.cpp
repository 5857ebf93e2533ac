/*
 * Shows a string grid in a QTableWidget and edits it through a separate widget laid over the
 * current cell. Sizes, cell texts and the current cell come from the model through the overrides,
 * while clicks and tooltip requests caught on the table's viewport go back to it as calls on the
 * grid. SetSize has to run before cell pushes count, because CellChanged drops cells outside the
 * table's size. SetEditor builds the in-place editor for the kind of the current column, and
 * PlaceEditor keeps it on the current cell.
 */
#include "QtGridPeer.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/UserInput.h"
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>

namespace kv::qt {

namespace {

class GridPeer : public Peer<TGridPeer> {
public:
    explicit GridPeer(TStringGrid& g)
        : Peer<TGridPeer>(g, new QTableWidget()), grid_(g),
          align_(dynamic_cast<TStringAlignGrid*>(&g)) {
        Table()->horizontalHeader()->hide();
        Table()->verticalHeader()->hide();
        // The grid's own widths and heights stand; Qt's minimum follows the font.
        Table()->horizontalHeader()->setMinimumSectionSize(1);
        Table()->verticalHeader()->setMinimumSectionSize(1);
        // Qt's own cell editor would change item texts behind the model's back.
        Table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // This stops selection by mouse and keys; SetCurrentCell can still select a row through
        // the selection model.
        Table()->setSelectionMode(QAbstractItemView::NoSelection);
        Table()->setWordWrap(false);
        // A scroll area gets its mouse and tooltip events on the viewport, so filtering the table
        // alone would miss them.
        Watch(Table()->viewport());
    }

    void SetSize(int cols, int rows, int, int) override {
        if (!widget_) return;
        Push push(*this);
        // The counts go first: widths need existing columns, and CellsChanged walks the table's
        // counts, not the grid's.
        Table()->setColumnCount(cols);
        Table()->setRowCount(rows);
        for (int c = 0; c < cols; ++c)
            Table()->setColumnWidth(c, grid_.ColWidths(c));
        Table()->verticalHeader()->setDefaultSectionSize(grid_.DefaultRowHeight());
        CellsChanged();
    }
    void CellsChanged() override {
        if (!widget_) return;
        for (int r = 0; r < Table()->rowCount(); ++r)
            for (int c = 0; c < Table()->columnCount(); ++c)
                CellChanged(c, r);
    }
    void CellChanged(int col, int row) override {
        // A cell past the table's counts is dropped without loss, since SetSize refills the whole
        // table after it changes the counts.
        if (!widget_ || col >= Table()->columnCount() || row >= Table()->rowCount()) return;
        QTableWidgetItem* it = Table()->item(row, col);
        if (!it) {
            // Items are made on first use, and setItem gives them to the table, which deletes
            // them.
            it = new QTableWidgetItem();
            Table()->setItem(row, col, it);
        }
        // With one fixed column and one fixed row, cells (0, 5) and (3, 0) are fixed and (1, 1) is
        // not.
        bool fixed = col < grid_.FixedCols() || row < grid_.FixedRows();
        if (fixed) it->setBackground(ToQColor(clBtnFace));
        std::string text = grid_.Cells(col, row);
        // The text is blanked so that the raw value does not stand beside the box; a value other
        // than CheckedValue shows as unchecked.
        if (align_ && !fixed && align_->ColumnEditor(col).Kind == ceCheckBox) {
            it->setText(QString());
            it->setCheckState(text == align_->ColumnEditor(col).CheckedValue ? Qt::Checked
                                                                             : Qt::Unchecked);
        } else {
            it->setText(ToQString(text));
        }
        if (align_) {
            TAlignment a = align_->CellAlignment(col, row);
            it->setTextAlignment(int((a == taCenter         ? Qt::AlignHCenter
                                      : a == taRightJustify ? Qt::AlignRight
                                                            : Qt::AlignLeft) |
                                     Qt::AlignVCenter));
            it->setFont(ToQFont(align_->FontOf(col, row)));
        }
        // The current cell set from code (a pick): its open editor shows the new text.
        if (line_ && line_->isVisible() && grid_.EditorMode() && col == grid_.Col() &&
            row == grid_.Row())
            line_->setText(ToQString(grid_.EditorText()));
    }
    void SetCurrentCell(int col, int row) override {
        if (!widget_) return;
        Push push(*this);
        // This silences the table's signals only. The selection model is another object, so the
        // view still follows the change.
        QSignalBlocker block(Table());
        // Qt takes the row first and the model the column first, so the arguments swap at each
        // crossing between them.
        Table()->setCurrentCell(row, col);
        // A whole-row grid shows its current row selected, not just the cell.
        if (grid_.Options().Contains(goRowSelect) && row >= 0 && row < Table()->rowCount())
            Table()->selectionModel()->select(Table()->model()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        if (editor_ && editor_->isVisible()) PlaceEditor();
    }
    void SetEditor(bool shown, const std::string& text) override {
        if (!widget_) return;
        // A check-box cell is its own editor: a line over it would show the raw value.
        if (!shown || Kind() == ceCheckBox) {
            if (editor_) editor_->hide();
            return;
        }
        // Building comes before the texts are set, because a change of kind replaces line_ and
        // pick_.
        BuildEditor();
        if (line_) line_->setText(ToQString(text));
        if (pick_) pick_->setEditText(ToQString(text));
        PlaceEditor();
        editor_->show();
    }

    bool KeyEvent(QKeyEvent* e) override {
        // The model handles the key first; reading its text back before that would show the state
        // before the key.
        bool r = PeerCore::KeyEvent(e);
        // The model keeps the editor's text; show what typing made of it.
        if (line_ && grid_.EditorMode()) line_->setText(ToQString(grid_.EditorText()));
        return r;
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // A mouse move reports no button, so moves go to the base along with releases and the
        // other buttons.
        if (!widget_ || target != Table()->viewport() || e->button() != Qt::LeftButton ||
            e->type() == QEvent::MouseButtonRelease)
            return PeerCore::MouseEvent(target, e);
        QModelIndex mi = Table()->indexAt(e->position().toPoint());
        if (!mi.isValid()) return PeerCore::MouseEvent(target, e);
        // A click on a cell is the grid's cell click (focus, current cell, OnClick).
        if (e->type() == QEvent::MouseButtonPress)
            Guarded([&] { grid_.ClickCell(mi.column(), mi.row()); });
        else
            Guarded([&] { grid_.DblClick(); });
        // Taking the event keeps the table from moving its current cell itself. A double click
        // needs no cell, as the press before it has already gone through ClickCell.
        return true;
    }
    bool OtherEvent(QWidget* target, QEvent* e) override {
        if (e->type() != QEvent::ToolTip || !align_ || !widget_ || target != Table()->viewport())
            return false;
        auto* help = static_cast<QHelpEvent*>(e);
        QModelIndex mi = Table()->indexAt(help->pos());
        std::string hint;
        if (mi.isValid()) Guarded([&] { hint = align_->CellHintText(mi.column(), mi.row()); });
        // An empty hint also removes the tooltip of the cell the mouse was on before.
        if (hint.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ToQString(hint), target);
        return true;
    }

private:
    QTableWidget* Table() const { return static_cast<QTableWidget*>(widget_.data()); }

    TCellEditorKind Kind() const {
        return align_ ? align_->ColumnEditor(grid_.Col()).Kind : ceText;
    }

    void BuildEditor() {
        TCellEditorKind kind = Kind();
        if (editor_ && kind == kind_) return;
        // The button is a child of the line edit and goes with it, which clears button_ through
        // its QPointer.
        delete editor_.data();
        line_ = nullptr;
        pick_ = nullptr;
        kind_ = kind;
        QWidget* vp = Table()->viewport();
        if (kind == cePickList) {
            pick_ = new QComboBox(vp);
            for (const std::string& s : align_->ColumnEditor(grid_.Col()).PickList)
                pick_->addItem(ToQString(s));
            // The signal activated reports the user's choice, not changes made by code, so filling
            // the list calls nothing.
            QObject::connect(pick_, QOverload<int>::of(&QComboBox::activated), pick_,
                             [this](int i) { Guarded([&] { align_->PickListItem(i); }); });
            editor_ = pick_;
        } else {
            line_ = new QLineEdit(vp);
            line_->setFrame(false);
            // Keys typed into the line edit must reach KeyEvent, which hands them to the model.
            Watch(line_);
            editor_ = line_;
            if (kind == ceButton) {
                auto* b = new QToolButton(line_);
                b->setText("...");
                b->setFocusPolicy(Qt::NoFocus);
                QObject::connect(b, &QToolButton::clicked, b,
                                 [this] { Guarded([&] { align_->ClickEditButton(); }); });
                button_ = b;
            }
        }
    }

    void PlaceEditor() {
        if (!editor_) return;
        // visualRect answers in viewport coordinates, which fit because the editor is a child of
        // the viewport.
        QRect r = Table()->visualRect(Table()->model()->index(grid_.Row(), grid_.Col()));
        editor_->setGeometry(r);
        if (button_ && kind_ == ceButton) {
            // The button is square: in a cell 100 wide and 20 high it sits at x 80, and a right
            // margin of 20 keeps the text clear of it.
            int bw = r.height();
            line_->setTextMargins(0, 0, bw, 0);
            button_->setGeometry(r.width() - bw, 0, bw, r.height());
        }
        if (line_) line_->setFocus(Qt::OtherFocusReason);
    }

    TStringGrid& grid_;
    // The same control as grid_, or null for a plain string grid, which then has text editing and
    // no cell fonts or hints.
    TStringAlignGrid* align_;
    // The viewport owns the editor; these pointers turn null when Qt deletes it.
    QPointer<QWidget> editor_;
    QPointer<QLineEdit> line_;
    QPointer<QComboBox> pick_;
    QPointer<QToolButton> button_;
    TCellEditorKind kind_ = ceText;
};

} // namespace

void RegisterGridPeers(TWidgetset& ws) {
    ws.RegisterPeer(TStringGrid::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<GridPeer>(static_cast<TStringGrid&>(c));
    });
}

} // namespace kv::qt
