/*
 * Checks a dialog definition line by line against a table of item forms and adds what is wrong to
 * the module's error list. CheckDialogBlock drives one DialogChecker through the block: the header
 * first, then the items up to the closing line. The checker remembers the field names taken so far
 * and whether an option group is open, so items must come in script order. A failed check throws,
 * which ends that line only. Values are parsed for their syntax and the trees dropped.
 */
#include "suite/scriptengine/DialogBlock.h"

#include <set>

#include "suite/scriptengine/Expression.h"

namespace qvb {

namespace {

    enum class Field { None, Optional, Required };

    struct ItemForm {
        const char* name;
        int values; // geometry, title, list array, picture arguments
        Field field;
    };

    // The number of values must match exactly: a PUSHBUTTON with four values is refused, and so is
    // an OKBUTTON with five.
    const ItemForm Items[] = {
        { "TEXT", 5, Field::Optional },
        { "TEXTBOX", 4, Field::Required },
        { "CHECKBOX", 5, Field::Required },
        { "OPTIONGROUP", 0, Field::Required },
        { "OPTIONBUTTON", 5, Field::Optional },
        { "GROUPBOX", 5, Field::Optional },
        { "PUSHBUTTON", 5, Field::Optional },
        { "OKBUTTON", 4, Field::Optional },
        { "CANCELBUTTON", 4, Field::Optional },
        { "LISTBOX", 5, Field::Required },
        { "COMBOBOX", 5, Field::Required },
        { "DROPLISTBOX", 5, Field::Required },
        { "PICTURE", 6, Field::Optional },
    };

    struct Arguments {
        int values = 0;
        std::vector<std::string> fields; // in order, after the values
    };

    // value {, value} {, .field}: a field may only come last.
    Arguments ParseItemArguments(TokenCursor& c)
    {
        Arguments args;
        // No arguments is not an error here; the callers refuse the zero counts and can name the
        // statement.
        if (c.AtEnd())
            return args;
        do {
            if (c.AcceptSymbol(".")) {
                args.fields.push_back(c.ExpectName().upper);
            } else {
                // "10, 20, .Name" gives two values and the field NAME, while "10, .Name, 20" stops
                // here at the 20.
                if (!args.fields.empty())
                    c.Fail("Expected field name");
                ParseExpression(c);
                ++args.values;
            }
        } while (c.AcceptSymbol(","));
        if (!c.AtEnd())
            c.Fail("Expected end of statement");
        return args;
    }

    class DialogChecker {
    public:
        explicit DialogChecker(ModuleContext& module)
            : m_module(module)
        {
        }

        void Header(const LogicalLine& line)
        {
            TokenCursor c(line);
            c.ExpectKeyword("BEGIN");
            // The line must be one that IsDialogBegin accepts, as the second word is skipped
            // unread.
            c.Next();
            std::string name = c.ExpectName().upper;
            c.AcceptSymbol(",");
            Arguments args = ParseItemArguments(c);
            if (args.values < 2 || args.values > 5 || args.fields.size() > 1)
                c.Fail("Wrong number of arguments: Begin Dialog");
            // Dialogs and procedures share one set of names. A header with a wrong argument count
            // fails before this point and leaves its name free.
            if (!m_module.dialogNames.insert(name).second || m_module.FindProcedure(name) >= 0)
                c.Fail("Duplicate definition: " + name);
        }

        void Item(const LogicalLine& line)
        {
            TokenCursor c(line);
            const Token& keyword = c.Peek();
            const ItemForm* form = nullptr;
            for (const ItemForm& s : Items)
                if (keyword.kind == TokenKind::Name && keyword.suffix == 0 && keyword.upper == s.name)
                    form = &s;
            if (!form)
                c.Fail("Unknown dialog item"
                    + (keyword.kind == TokenKind::Name ? ": " + keyword.text : std::string()));
            c.Next();
            Arguments args = ParseItemArguments(c);
            size_t maxFields = form->field == Field::None ? 0 : 1;
            size_t minFields = form->field == Field::Required ? 1 : 0;
            if (args.values != form->values || args.fields.size() < minFields
                || args.fields.size() > maxFields)
                c.Fail(std::string("Wrong number of arguments: ") + keyword.text);
            bool option = keyword.upper == "OPTIONBUTTON";
            if (option && !m_inOptionGroup)
                c.Fail("OptionButton outside OptionGroup");
            // A group stays open only while option buttons follow directly. In the order
            // OptionGroup, OptionButton, Text, OptionButton, the Text closes it and the last
            // button is refused.
            m_inOptionGroup = option || keyword.upper == "OPTIONGROUP";
            for (const std::string& f : args.fields)
                if (!m_fields.insert(f).second)
                    c.Fail("Duplicate field: ." + f);
        }

    private:
        ModuleContext& m_module;
        // Upper-case field names of the items so far in the block, so .Name and .NAME clash.
        std::set<std::string> m_fields;
        bool m_inOptionGroup = false;
    };

    // first and second must be in upper case, as they are compared with the tokens' upper-case
    // form; a type character on either word rules the line out.
    bool StartsWith(const LogicalLine& line, const char* first, const char* second)
    {
        const std::vector<Token>& t = line.tokens;
        return t.size() >= 2 && t[0].kind == TokenKind::Name && t[0].suffix == 0 && t[0].upper == first
            && t[1].kind == TokenKind::Name && t[1].suffix == 0 && t[1].upper == second;
    }

} // namespace

bool IsDialogBegin(const LogicalLine& line)
{
    return StartsWith(line, "BEGIN", "DIALOG");
}

bool IsDialogEnd(const LogicalLine& line)
{
    return StartsWith(line, "END", "DIALOG");
}

size_t CheckDialogBlock(
    const std::vector<LogicalLine>& lines, size_t begin, size_t last, ModuleContext& module)
{
    DialogChecker checker(module);
    // A bad header does not stop the block: its items are still checked and its end is still
    // looked for.
    try {
        checker.Header(lines[begin]);
    } catch (const CompileError& e) {
        module.errors.push_back(e);
    }
    for (size_t k = begin + 1; k <= last; ++k) {
        if (IsDialogEnd(lines[k])) {
            TokenCursor c(lines[k]);
            c.Next();
            c.Next();
            // Extra words are an error, yet the line still closes the block.
            if (!c.AtEnd())
                module.errors.push_back(CompileError { lines[k].line, "Expected end of statement" });
            return k;
        }
        if (lines[k].tokens.size() <= 1)
            continue;
        try {
            checker.Item(lines[k]);
        } catch (const CompileError& e) {
            module.errors.push_back(e);
        }
    }
    module.errors.push_back(CompileError { lines[begin].line, "Begin Dialog without End Dialog" });
    return last;
}

} // namespace qvb
