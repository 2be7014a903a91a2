/*
 * Checks prepareSqlStatement on a table of cases against a fixed set of variables. A reference
 * outside quotes is pasted into the statement as text. A single-quoted literal holding a reference
 * becomes one "?" bound to the whole expanded literal. References in comments and in an unclosed
 * literal are left as they are.
 */
#include "core/varlist.h"
#include "objects/data/sql_statement.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

struct StatementCase {
    const char* statement;
    SqlStatement expected;
};

class SqlStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SqlStatementTest, ReferencesAreStatementTextOrBoundValues) {
    VARLIST variables;
    variables.setText("Name", "O'Brien");
    variables.setText("Table", "items");
    // The double quote in this value shows that text pasted inside a quoted identifier gets its
    // quote doubled.
    variables.setText("Quote", "a\"b");
    // The expected results show a value holding a reference is expanded again, to "O'Brien".
    variables.setText("Nested", "{Name}");
    // The expected value pairs the statement text with the list of bound values, in order of their
    // placeholders.
    EXPECT_EQ(prepareSqlStatement(GetParam().statement, variables), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlStatementTest,
    ::testing::Values(
        StatementCase{"SELECT 1", {"SELECT 1", {}}},
        StatementCase{"SELECT * FROM {Table}", {"SELECT * FROM items", {}}},
        StatementCase{"WHERE a = '{Name}'", {"WHERE a = ?", {"O'Brien"}}},
        // the whole literal is the value, its doubled quotes read as one
        StatementCase{"WHERE a LIKE '%{Name}''s'", {"WHERE a LIKE ?", {"%O'Brien's"}}},
        StatementCase{"VALUES ('{Name}', 'plain', '{Missing}')",
                      {"VALUES (?, 'plain', ?)", {"O'Brien", ""}}},
        StatementCase{"WHERE a = '{Nested}'", {"WHERE a = ?", {"O'Brien"}}},
        StatementCase{"SELECT \"{Quote}\" FROM t", {"SELECT \"a\"\"b\" FROM t", {}}},
        StatementCase{"SELECT 1 -- '{Name}\nFROM {Table}", {"SELECT 1 -- '{Name}\nFROM items", {}}},
        StatementCase{"SELECT /* '{Name} */ 2", {"SELECT /* '{Name} */ 2", {}}},
        // nothing closes the literal: sent as it is, for the driver to reject
        StatementCase{"FROM {Table} WHERE a = '{Name}", {"FROM items WHERE a = '{Name}", {}}},
        StatementCase{"WHERE a = 'it''s' AND b = '{Name}'",
                      {"WHERE a = 'it''s' AND b = ?", {"O'Brien"}}}));

} // namespace
} // namespace ravelin
