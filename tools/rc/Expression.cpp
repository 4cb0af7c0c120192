/*
 * Evaluates integer expressions while parsing them, straight from a token cursor and without a
 * syntax tree. ParseExpression builds a short-lived evaluator in which Conditional handles '?:' on
 * top of Binary, Binary climbs through the operator table, and Unary and Primary supply the
 * operands, going back to Conditional for parentheses. Identifiers get their values from the
 * caller's callback, and errors are thrown. Tokens after the expression stay in the cursor for the
 * caller.
 */
#include "tools/rc/Expression.h"

#include <cstring>

namespace rc {

namespace {

    struct Operator {
        const char* text;
        int precedence;
    };

    // Binary operators, loosest first; precedence 1 is '||'.
    const Operator kOperators[] = {
        { "||", 1 },
        { "&&", 2 },
        { "|", 3 },
        { "^", 4 },
        { "&", 5 },
        { "==", 6 },
        { "!=", 6 },
        { "<", 7 },
        { ">", 7 },
        { "<=", 7 },
        { ">=", 7 },
        { "<<", 8 },
        { ">>", 8 },
        { "+", 9 },
        { "-", 9 },
        { "*", 10 },
        { "/", 10 },
        { "%", 10 },
    };
    // Must equal the precedence of '|' in kOperators: ParseExpression adds one to it to leave '|'
    // and looser operators unread.
    const int kOrPrecedence = 3;
    const int kMaxDepth = 200;

    // Sums are done on unsigned values, which wrap modulo 2^64, because signed overflow is
    // undefined; this turns the bits back into a signed value.
    int64_t Wrap(uint64_t v)
    {
        return static_cast<int64_t>(v);
    }

    class Evaluator {
    public:
        Evaluator(TokenCursor& cursor, const IdentifierValue& identifiers)
            : m_cursor(cursor)
            , m_identifiers(identifiers)
        {
        }

        // '?' binds looser than the binary operators, so it is taken only at precedence 1. Both
        // arms are evaluated as they are parsed, and an error in either is thrown whatever the
        // condition. The result has the value and isLong of the chosen arm.
        Value Conditional(int minPrecedence)
        {
            Value condition = Binary(minPrecedence);
            if (minPrecedence > 1 || !m_cursor.TakePunct("?"))
                return condition;
            if (++m_depth > kMaxDepth)
                throw m_cursor.Error("expression nested too deeply");
            Value a = Conditional(1);
            m_cursor.ExpectPunct(":", "in a conditional expression");
            Value b = Conditional(1);
            --m_depth;
            return condition.value ? a : b;
        }

    private:
        const Operator* PeekOperator(int minPrecedence) const
        {
            const Token& token = m_cursor.Peek();
            if (token.kind != TokenKind::Punct)
                return nullptr;
            for (const Operator& op : kOperators)
                if (token.text == op.text && op.precedence >= minPrecedence)
                    return &op;
            return nullptr;
        }

        // Precedence climbing: the right operand takes only tighter operators, so equal ones group
        // to the left. In 10 - 4 - 3 the first '-' reads 4 through Binary(10) and gives 6, then
        // the loop subtracts 3.
        Value Binary(int minPrecedence)
        {
            Value left = Unary();
            while (const Operator* op = PeekOperator(minPrecedence)) {
                const Token& opToken = m_cursor.Next();
                Value right = Binary(op->precedence + 1);
                left = Apply(opToken, left, right);
            }
            return left;
        }

        // Both operands are already computed, so '&&' and '||' do not short-circuit. An L suffix
        // on either operand marks the result, even for comparisons.
        Value Apply(const Token& opToken, Value a, Value b)
        {
            uint64_t x = static_cast<uint64_t>(a.value), y = static_cast<uint64_t>(b.value);
            Value r { 0, a.isLong || b.isLong };
            const std::string& op = opToken.text;
            if (op == "+")
                r.value = Wrap(x + y);
            else if (op == "-")
                r.value = Wrap(x - y);
            else if (op == "*")
                r.value = Wrap(x * y);
            else if (op == "/" || op == "%") {
                if (b.value == 0)
                    throw ScriptError::At(opToken, "division by zero");
                // The smallest int64_t divided by -1 overflows, which is undefined, so the
                // quotient is a wrapped negation and the remainder 0.
                if (b.value == -1)
                    r.value = op == "/" ? Wrap(0 - x) : 0;
                else
                    r.value = op == "/" ? a.value / b.value : a.value % b.value;
            } else if (op == "|")
                r.value = Wrap(x | y);
            else if (op == "&")
                r.value = Wrap(x & y);
            else if (op == "^")
                r.value = Wrap(x ^ y);
            else if (op == "<<")
                r.value = Wrap(x << (y & 63));
            else if (op == ">>")
                r.value = a.value >> (y & 63);
            else if (op == "==")
                r.value = a.value == b.value;
            else if (op == "!=")
                r.value = a.value != b.value;
            else if (op == "<")
                r.value = a.value < b.value;
            else if (op == ">")
                r.value = a.value > b.value;
            else if (op == "<=")
                r.value = a.value <= b.value;
            else if (op == ">=")
                r.value = a.value >= b.value;
            else if (op == "&&")
                r.value = a.value && b.value;
            else
                r.value = a.value || b.value;
            return r;
        }

        // Parentheses and prefix operators recurse through here, so this count bounds the stack:
        // 199 parentheses around a number reach depth 200 and pass, one more throws.
        Value Unary()
        {
            if (++m_depth > kMaxDepth)
                throw m_cursor.Error("expression nested too deeply");
            Value result = Primary();
            --m_depth;
            return result;
        }

        Value Primary()
        {
            const Token& token = m_cursor.Peek();
            if (m_cursor.AtEnd())
                throw m_cursor.Error("expected a number");
            if (token.kind == TokenKind::Number) {
                m_cursor.Next();
                return { token.value, token.isLong };
            }
            if (token.kind == TokenKind::Identifier) {
                std::optional<int64_t> value = m_identifiers(token);
                if (!value)
                    throw m_cursor.Error("undefined identifier '" + token.text + "'");
                m_cursor.Next();
                return { *value, false };
            }
            if (token.Is("(")) {
                m_cursor.Next();
                Value inner = Conditional(1);
                m_cursor.ExpectPunct(")", "to close the parenthesis");
                return inner;
            }
            if (token.Is("-") || token.Is("+") || token.Is("~") || token.Is("!")) {
                const std::string op = m_cursor.Next().text;
                // Applying the operator to a whole Unary lets prefixes stack, as in -~1, which
                // gives 2.
                Value v = Unary();
                uint64_t x = static_cast<uint64_t>(v.value);
                if (op == "-")
                    v.value = Wrap(0 - x);
                else if (op == "~")
                    v.value = Wrap(~x);
                else if (op == "!")
                    v.value = !v.value;
                return v;
            }
            throw m_cursor.Error("expected a number");
        }

        TokenCursor& m_cursor;
        const IdentifierValue& m_identifiers;
        int m_depth = 0;
    };

} // namespace

// With stopAtOr the loosest operator taken has precedence 4, so '1 + 2 | 4' returns 3 and leaves
// '| 4'. Parentheses start again at 1 and may still contain '|'.
Value ParseExpression(TokenCursor& cursor, const IdentifierValue& identifiers, bool stopAtOr)
{
    Evaluator evaluator(cursor, identifiers);
    return evaluator.Conditional(stopAtOr ? kOrPrecedence + 1 : 1);
}

// Must list the same tokens that Primary accepts. An identifier counts even if it turns out to
// have no value.
bool StartsExpression(const Token& token)
{
    if (token.kind == TokenKind::Number || token.kind == TokenKind::Identifier)
        return true;
    return token.Is("(") || token.Is("-") || token.Is("+") || token.Is("~") || token.Is("!");
}

} // namespace rc
