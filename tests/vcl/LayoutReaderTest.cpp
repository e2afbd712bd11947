// The text form of stored layouts: values, nesting, and errors that name the
// line.

#include "platform/vcl/layout/LayoutReader.h"
#include "platform/vcl/layout/Exceptions.h"

#include <QtTest>

using namespace vcl;

// Feeds short layout texts to ReadLayout and checks either the tree it returns or the message of
// the EReadError it throws. One good text covers strings, integers, sets, identifiers and nested
// objects. A table then pairs broken texts with the part of the message that must appear, and the
// last test nests objects very deeply. The tests share no state, so they can run in any order.
class LayoutReaderTest : public QObject {
    Q_OBJECT
private slots:
    void reads_values_and_nesting() {
        const char* text = "// a comment\n"
                           "object Main: TMain\n"
                           "  Caption = 'It''s a ''test'''\n"
                           "  Left = -16\n"
                           "  Font.Style = [fsBold, fsItalic]\n"
                           "  Empty = []\n"
                           "  Color = clBlack\n"
                           "  Lines.Text = 'a'#13#10'b'\n"
                           "\n"
                           "  object TTabPage\r\n"
                           "    object Inner: TLabel\n"
                           "    end\n"
                           "  end\n"
                           "end\n";
        auto root = ReadLayout(text, "t.layout");
        QCOMPARE(root->name, std::string("Main"));
        QCOMPARE(root->className, std::string("TMain"));
        QCOMPARE(root->properties.size(), size_t(6));
        // Inside quotes a doubled quote stands for one quote.
        QCOMPARE(root->properties[0].value.AsString(), std::string("It's a 'test'"));
        QCOMPARE(root->properties[1].value.AsInt(), -16);
        QCOMPARE(root->properties[2].key, std::string("Font.Style"));
        QCOMPARE(root->properties[2].value.AsSet().size(), size_t(2));
        QVERIFY(root->properties[3].value.AsSet().empty());
        QCOMPARE(root->properties[4].value.AsIdent(), std::string("clBlack"));
        // Quoted parts and character codes written without a gap join into one value: a, 13, 10,
        // b.
        QCOMPARE(root->properties[5].value.AsString(), std::string("a\r\nb"));
        QCOMPARE(root->properties[5].line, 8);
        QCOMPARE(root->children.size(), size_t(1));
        // With no colon, the single word is the class and the name stays empty.
        QVERIFY(root->children[0]->name.empty());
        QCOMPARE(root->children[0]->className, std::string("TTabPage"));
        QCOMPARE(root->children[0]->children[0]->name, std::string("Inner"));
        QCOMPARE(root->children[0]->children[0]->line, 11);
    }

    void syntax_errors_name_the_line_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "t.layout, line 0: the layout holds no object";
        QTest::newRow("no end") << "object A: TA\n  Left = 1\n"
                                << "line 2: missing 'end'";
        QTest::newRow("no equals") << "object A: TA\n  Left 1\nend\n"
                                   << "line 2: expected '='";
        QTest::newRow("unterminated string") << "object A: TA\n  Caption = 'abc\nend\n"
                                             << "line 2: unterminated string";
        QTest::newRow("bad character") << "object A: TA\n  Left = ?\nend\n"
                                       << "line 2: unexpected character '?'";
        QTest::newRow("text after end") << "object A: TA\nend\nobject B: TB\nend\n"
                                        << "line 3: text after the final 'end'";
        // 99999999999 needs 37 bits, so it would fit a 64-bit integer but not a 32-bit one.
        QTest::newRow("integer too large") << "object A: TA\n  Left = 99999999999\nend\n"
                                           << "line 2: integer out of range";
        QTest::newRow("unclosed set") << "object A: TA\n  S = [a, b\nend\n"
                                      << "line 2: expected ','";
        QTest::newRow("bad char code") << "object A: TA\n  S = #999\nend\n"
                                       << "line 2: expected a character code";
        QTest::newRow("garbage after value") << "object A: TA\n  Left = 1 2\nend\n"
                                             << "line 2: unexpected text after the value of Left";
        QTest::newRow("not an object") << "Left = 1\n"
                                       << "line 1: expected 'object'";
    }
    void syntax_errors_name_the_line() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        try {
            ReadLayout(text.toStdString(), "t.layout");
            // Reached only when nothing was thrown; an exception of another type is not caught
            // here and fails the test in the framework.
            QFAIL("no error");
        } catch (const EReadError& e) {
            QVERIFY2(QString(e.what()).contains(expected), e.what());
        }
    }

    void deep_nesting_is_refused_not_overflowed() {
        std::string text;
        // Each line opens an object inside the one before, giving a depth of 10000. A stack
        // overflow would end the whole test program, so the reader has to throw instead.
        for (int i = 0; i < 10000; ++i)
            text += "object TPanel\n";
        QVERIFY_THROWS_EXCEPTION(EReadError, ReadLayout(text, "deep"));
    }
};

QTEST_APPLESS_MAIN(LayoutReaderTest)
#include "LayoutReaderTest.moc"
