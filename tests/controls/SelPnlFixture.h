// What the selection panel tests share: a panel on the recording form, and
// the rows of its list as plain texts.
#pragma once
#include "CtlFixture.h"
#include "controls/SelectPnl.h"
#include <string>
#include <vector>

namespace seltest {

using Row = std::vector<std::string>;

// Caption first, then the sub-items.
inline Row RowOf(const kv::TListItem& item) {
    Row r{item.Caption()};
    for (int i = 0; i < item.SubItems().Count(); ++i)
        r.push_back(item.SubItems().Get(i));
    return r;
}

inline std::vector<Row> RowsOf(const kelm44::TYenListView& list) {
    std::vector<Row> rows;
    list.Items()->ForEach([&](const kv::TListItem& item) { rows.push_back(RowOf(item)); });
    return rows;
}

class SelPnlTest : public ctltest::CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        panel = Make<kelm44::TSelectPanel>();
    }
    void SetRange(const std::string& begin, const std::string& end) {
        panel->BeginEdit()->SetText(begin);
        panel->EndEdit()->SetText(end);
    }
    std::vector<Row> Rows() const { return RowsOf(*panel->ListView()); }
    void Add(const Row& r) { ASSERT_TRUE(panel->ListView()->AddRow(r)); }

    kelm44::TSelectPanel* panel = nullptr;
};

} // namespace seltest
