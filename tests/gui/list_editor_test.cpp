// The list editing the file-set dialogs share: fresh rows and their numbering, in-place edits
// and their refusals, moving rows and the buttons that follow the selection, browsing for a
// folder, and pair rows edited through a dialog.

#include "dialogs/name_list_editor.h"
#include "dialogs/pair_list_editor.h"
#include "gui/dialog_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace ravelin::testing {
namespace {

// A one-column name editor on the DialogTest context; each test fills it through setRows.
class ListEditorTest : public DialogTest {
protected:
    NameListEditor names{context, "Name|200"};

    // Edits row in place as a person would: opens the editor, types text, presses Return.
    void typeIntoRow(int row, const QString& text) {
        names.show();
        // editItem opens the in-place QLineEdit inside the viewport, where findChild finds it.
        names.list()->editItem(names.list()->topLevelItem(row), 0);
        auto* field = names.list()->viewport()->findChild<QLineEdit*>();
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_NE(field, nullptr);
        field->setText(text);
        // Return sent straight to the field commits the edit, as a key press would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        // The edit is over once no QLineEdit is left in the viewport.
        waitFor([&] { return names.list()->viewport()->findChild<QLineEdit*>() == nullptr; });
        QApplication::processEvents(); // the check runs queued, after the field closed
    }

    // Collects the first column of every row, top to bottom.
    QStringList column() const {
        QStringList texts;
        for (int row = 0; row < names.rowCount(); ++row) {
            texts << names.row(row).value(0);
        }
        return texts;
    }
};

TEST_F(ListEditorTest, NewRowsAreNumberedFromTwoPastTakenNames) {
    // Trace: "Neuer Eintrag" is taken, so numbering starts at 2, which is free; 3 is taken and
    // skipped, giving 4; then 5.
    names.setRows("Neuer Eintrag\nNeuer Eintrag 3\n");
    names.addRow();
    names.addRow();
    names.addRow();
    EXPECT_EQ(column(), (QStringList{"Neuer Eintrag", "Neuer Eintrag 3", "Neuer Eintrag 2",
                                     "Neuer Eintrag 4", "Neuer Eintrag 5"}));
    // The last added row is the current one.
    EXPECT_EQ(names.currentRow(), 4);
}

TEST_F(ListEditorTest, InPlaceEditsRefuseEmptyAndDuplicateTexts) {
    struct Case {
        QString typed;
        const char* box; // nullptr: accepted
    };
    const Case cases[] = {
        {"", "NeedFileName"},     {"   ", "NeedFileName"},
        {"*.log", "DoubleEntry"}, {"*.LOG", nullptr}, // whole-text comparison, letter case counts
        {"*.txt", nullptr},                           // the row's own text is no duplicate
        {"*.tmp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Rows and boxes are reset each round, so every edit starts from the same two rows and
        // only this round's boxes count.
        names.setRows("*.txt\n*.log");
        ui.boxes.clear();
        typeIntoRow(0, c.typed);
        // A refused text shows exactly one box and row 0 keeps "*.txt"; an accepted one is stored
        // as typed, so "*.LOG" sits beside "*.log".
        EXPECT_EQ(boxKeys(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(names.row(0).value(0), c.box ? QString("*.txt") : c.typed);
        EXPECT_EQ(names.row(1).value(0), "*.log");
    }
}

TEST_F(ListEditorTest, MovingRowsKeepsTheSelectionAndTheButtonsFollowIt) {
    names.setRows("a\nb\nc");
    QPushButton* up = names.button(ListButton::Up);
    QPushButton* down = names.button(ListButton::Down);
    QPushButton* edit = names.button(ListButton::Edit);
    QPushButton* remove = names.button(ListButton::Delete);
    // With no row selected only Add is enabled.
    EXPECT_FALSE(up->isEnabled() || down->isEnabled() || edit->isEnabled() || remove->isEnabled());
    EXPECT_TRUE(names.button(ListButton::Add)->isEnabled());

    names.setCurrentRow(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled() && edit->isEnabled() && remove->isEnabled());
    // Row "a" moves 0 to 1 to 2 and the selection follows it, so at the bottom Down turns off and
    // Up on.
    down->click();
    down->click();
    EXPECT_EQ(column(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(names.currentRow(), 2);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    up->click();
    EXPECT_EQ(column(), (QStringList{"b", "a", "c"}));

    // Delete removes "a" at row 1 and the selection stays at row 1, now "c".
    remove->click();
    EXPECT_EQ(column(), (QStringList{"b", "c"}));
    EXPECT_EQ(names.currentRow(), 1);
    // Rows are joined with newlines and no trailing newline.
    EXPECT_EQ(names.rows(1000), "b\nc");
}

TEST_F(ListEditorTest, RowsBeyondTheLimitAreLeftOutWhole) {
    names.setRows("abc\ndef\nghi");
    // "abc\ndef" is exactly 7 characters, so both rows fit; with 6 "def" would be cut, so it is
    // dropped whole.
    EXPECT_EQ(names.rows(7), "abc\ndef");
    EXPECT_EQ(names.rows(6), "abc");
}

TEST_F(ListEditorTest, BrowseAppendsTheFolderAndRemembersIt) {
    names.addBrowseButton();
    const QString start = QString::fromStdString(folder.path().string());
    QString startSeen;
    // The chooser is replaced so no real dialog opens; it checks the German title, records the
    // start folder and returns the temporary folder.
    names.setFolderChooser([&](QWidget*, const QString& title, const QString& from) {
        EXPECT_EQ(title, "Verzeichnis w\u00e4hlen");
        startSeen = from;
        return start;
    });
    names.setRows("x");
    names.button(ListButton::Browse)->click();
    EXPECT_EQ(column(), (QStringList{"x", start}));
    EXPECT_EQ(names.currentRow(), 1);
    // The chosen folder is remembered under LastUsed/SelectPath.
    EXPECT_EQ(env->settings().readString("LastUsed", "SelectPath", ""), folder.path().string());

    // The second browse starts from the remembered folder; an empty answer counts as cancelled and
    // adds no row.
    names.setFolderChooser([&](QWidget*, const QString&, const QString& from) {
        startSeen = from;
        return QString(); // cancelled
    });
    names.button(ListButton::Browse)->click();
    EXPECT_EQ(startSeen, start);
    EXPECT_EQ(names.rowCount(), 2);
}

TEST_F(ListEditorTest, PairRowsComeAndGoWithTheirDialog) {
    bool accept = false;
    // The row dialog appends "1" to the first field and "2" to the second and returns accept, so
    // each pass through it is visible in the rows.
    PairListEditor pairs(
        context, "A|100\tB|100",
        [&](QWidget*, QStringList& pair) {
            pair = QStringList{pair.value(0) + "1", pair.value(1) + "2"};
            return accept;
        },
        true);
    pairs.setRows("s\td");
    pairs.button(ListButton::Add)->click(); // cancelled: the new row goes again
    EXPECT_EQ(pairs.rows(1000), "s\td");

    accept = true;
    pairs.button(ListButton::Add)->click();
    // A new pair starts empty, so the dialog makes it "1" and "2", appended at the end.
    EXPECT_EQ(pairs.rows(1000), "s\td\n1\t2");
    pairs.setCurrentRow(0);
    // Duplicate sends a copy of row 0 through the dialog, giving "s1" and "d2" below it, and
    // selects the copy.
    pairs.button(ListButton::Duplicate)->click();
    EXPECT_EQ(pairs.rows(1000), "s\td\ns1\td2\n1\t2");
    EXPECT_EQ(pairs.currentRow(), 1);
    // Edit passes the selected row through the dialog again, so "s1" becomes "s11".
    pairs.button(ListButton::Edit)->click();
    EXPECT_EQ(pairs.rows(1000), "s\td\ns11\td22\n1\t2");
    // Swap exchanges the two columns in every row, not just the selected one.
    pairs.button(ListButton::Swap)->click();
    EXPECT_EQ(pairs.rows(1000), "d\ts\nd22\ts11\n2\t1");
}

TEST_F(ListEditorTest, EscapeOnANewRowRemovesItButKeepsAnEditedOldRow) {
    names.setRows("alt");
    names.show();
    // Escape closes the field without committing.
    const auto escapeEdit = [&] {
        auto* field = names.list()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        waitFor([&] { return names.list()->viewport()->findChild<QLineEdit*>() == nullptr; });
        QApplication::processEvents(); // the removal runs queued, after the field closed
    };
    names.addRow();
    ASSERT_EQ(names.rowCount(), 2);
    // The row just added and not committed is removed again.
    escapeEdit();
    EXPECT_EQ(column(), QStringList{"alt"});

    names.setCurrentRow(0);
    // An old row opened for editing and escaped keeps its text.
    names.editCurrentRow();
    escapeEdit();
    EXPECT_EQ(column(), QStringList{"alt"}) << "an old row stays as it was";

    names.addRow();
    // After the escapes an added row still takes typed text.
    typeIntoRow(1, QStringLiteral("neu"));
    EXPECT_EQ(column(), QStringList({"alt", "neu"}));
}

} // namespace
} // namespace ravelin::testing
