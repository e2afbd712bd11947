// The menu item, chosen through its Qt action as the user chooses it: it runs
// its OnClick and never changes its own check mark; the mark the handler sets
// shows at once; a caption of "-" is a separator line, an item with items is
// a submenu, and the caption keeps its accelerator.

#include "tests/support/TestForm.h"

#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/qt/QtMenuItemPeer.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

// Builds a form with a popup menu from this layout before each test, triggers the Qt actions
// behind its items and compares the state of item and action. A triggered action runs the handler
// the layout names, which logs itself in the shared events list; a test can attach more work to it
// through hooks under the same name. Items are looked up by their layout names, so a name changed
// here must be changed in the tests too.
const char* kLayout = "object Main: TMain\n  BorderStyle = bsSingle\n  ClientWidth = 200\n"
                      "  ClientHeight = 100\n  PopupMenu = Menu1\n"
                      "  object Menu1: TPopupMenu\n"
                      "    object Options1: TMenuItem\n      Caption = '&Options'\n"
                      "      object Player1: TMenuItem\n        Caption = '&Player'\n"
                      "        OnClick = Click\n      end\n"
                      "      object TitleBar1: TMenuItem\n        Caption = '&Title Bar'\n"
                      "        Checked = True\n        OnClick = Click2\n      end\n"
                      "    end\n"
                      "    object N1: TMenuItem\n      Caption = '-'\n    end\n"
                      "    object Exit1: TMenuItem\n      Caption = 'E&xit'\n"
                      "      OnClick = Click\n    end\n"
                      "  end\n"
                      "end\n";

// The result is null if the name is unknown or belongs to something other than a menu item. The
// callers use it unchecked, so they may ask only for items in the layout.
TMenuItem* Item(const QString& name) {
    return dynamic_cast<TMenuItem*>(Main->FindComponent(name.toStdString()));
}

} // namespace

class TMenuItemTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        // The layout must be in the table before CreateForm reads it.
        layouts["Main"] = kLayout;
        InstallLayoutTable();
        Application->CreateForm(Main);
        // Cleared last, so that whatever creating the form may have logged is not taken for a
        // chosen item.
        events.clear();
    }
    void cleanup() { Application->DestroyForms(); }

    void choosing_an_item_runs_its_handler_and_keeps_its_mark_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<bool>("checked");
        QTest::newRow("an unchecked item in a submenu") << "Player1"
                                                        << "Main.Click" << false;
        QTest::newRow("a checked item in a submenu") << "TitleBar1"
                                                     << "Main.Click2" << true;
        QTest::newRow("an item of the menu itself") << "Exit1"
                                                    << "Main.Click" << false;
    }
    void choosing_an_item_runs_its_handler_and_keeps_its_mark() {
        QFETCH(QString, item);
        QFETCH(QString, handler);
        QFETCH(bool, checked);
        QAction* action = ActionOfItem(*Item(item));
        QVERIFY(action);
        action->trigger();
        // The whole list is compared, so a handler that ran twice, or a second handler, fails the
        // test.
        QCOMPARE(events, std::vector<std::string>{handler.toStdString()});
        // Qt toggles a checkable action itself; the mark stays the item's.
        QCOMPARE(Item(item)->Checked(), checked);
        QCOMPARE(action->isChecked(), checked);
    }

    void the_mark_the_handler_sets_shows_at_once() {
        // The handler flips the mark: the first trigger sets it and the second clears it.
        hooks["Main.Click"] = [] { Item("Player1")->SetChecked(!Item("Player1")->Checked()); };
        QAction* action = ActionOfItem(*Item("Player1"));
        action->trigger();
        QVERIFY(Item("Player1")->Checked());
        QVERIFY(action->isCheckable() && action->isChecked());
        action->trigger();
        QVERIFY(!Item("Player1")->Checked());
        // Only a checked item shows a mark.
        QVERIFY(!action->isCheckable());
    }

    void the_menu_is_built_from_its_items() {
        QMenu* submenu = ActionOfItem(*Item("Options1"))->menu();
        QVERIFY(submenu);
        // The actions must be the items' own and in layout order, not just equal in number.
        QCOMPARE(submenu->actions(), (QList<QAction*>{ActionOfItem(*Item("Player1")),
                                                      ActionOfItem(*Item("TitleBar1"))}));
        QVERIFY(ActionOfItem(*Item("N1"))->isSeparator());
        QCOMPARE(ActionOfItem(*Item("Exit1"))->text(), QString("E&xit"));
        QCOMPARE(ActionOfItem(*Item("Options1"))->text(), QString("&Options"));
    }

    void a_caption_set_later_shows_in_the_menu() {
        Item("Exit1")->SetCaption("&Quit");
        // The menu was built with the form, so the new caption has to reach an action that already
        // exists.
        QCOMPARE(ActionOfItem(*Item("Exit1"))->text(), QString("&Quit"));
    }
};

int main(int argc, char** argv) {
    // The application object must exist before any form or menu is created.
    TApplication app(argc, argv);
    TMenuItemTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "TMenuItemTest.moc"
