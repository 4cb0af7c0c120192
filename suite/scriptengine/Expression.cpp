/*
 * Parses expressions by recursive descent into a tree. Each precedence level takes its operands
 * from the next tighter one, from Imp, the loosest, down to Power and Primary; parentheses and
 * call arguments go back to the top through Nested. MaxDepth serves two limits: m_depth bounds the
 * parser's own recursion, and the height kept in the nodes bounds the trees that long operator
 * chains build in a loop. Parsing stops at the first token that cannot continue the expression,
 * and what follows is left to the caller.
 */
#include "suite/scriptengine/Expression.h"

#include <algorithm>

namespace qvb {

namespace {

    constexpr int MaxDepth = 200;

    class Parser {
    public:
        explicit Parser(TokenCursor& cursor)
            : m_cursor(cursor)
        {
        }

        ExprPtr Expression() { return Imp(); }

        // "()" gives an empty list. An expression has to follow each comma, so "(a,)" fails in
        // Primary.
        std::vector<ExprPtr> Arguments()
        {
            m_cursor.ExpectSymbol("(");
            std::vector<ExprPtr> args;
            if (!m_cursor.AcceptSymbol(")")) {
                do
                    args.push_back(Nested());
                while (m_cursor.AcceptSymbol(","));
                m_cursor.ExpectSymbol(")");
            }
            return args;
        }

    private:
        // Operator tree heights are bounded, so that walking a tree never recurses too deep.
        ExprPtr Binary(BinaryOp op, ExprPtr left, ExprPtr right)
        {
            // A literal has height 1, so 1 + 1 + 1 has height 3. A chain of 200 such terms passes
            // and the 201st is refused, although the parser's recursion did not grow.
            int height = 1 + std::max(left->height, right->height);
            if (height > MaxDepth)
                m_cursor.Fail("Expression too complex");
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Binary;
            e->op = op;
            e->height = height;
            e->left = std::move(left);
            e->right = std::move(right);
            return e;
        }

        ExprPtr Unary(Expr::Kind kind, ExprPtr operand)
        {
            auto e = std::make_unique<Expr>();
            e->kind = kind;
            e->height = operand->height + 1;
            e->left = std::move(operand);
            return e;
        }

        ExprPtr Nested()
        {
            // Counts open parentheses and argument lists: 200 nested levels pass, the next is
            // refused. A failure leaves m_depth raised, which does not matter because the Parser
            // is dropped with it.
            if (++m_depth > MaxDepth)
                m_cursor.Fail("Expression too complex");
            ExprPtr e = Expression();
            --m_depth;
            return e;
        }

        // next is the method of the next tighter level. The finished tree becomes the left side of
        // the next turn, so a Or b Or c is built as (a Or b) Or c.
        template <typename Next> ExprPtr Chain(const char* keyword, BinaryOp op, Next next)
        {
            ExprPtr left = (this->*next)();
            while (m_cursor.AcceptKeyword(keyword))
                left = Binary(op, std::move(left), (this->*next)());
            return left;
        }

        ExprPtr Imp() { return Chain("IMP", BinaryOp::Imp, &Parser::Eqv); }
        ExprPtr Eqv() { return Chain("EQV", BinaryOp::Eqv, &Parser::Xor); }
        ExprPtr Xor() { return Chain("XOR", BinaryOp::Xor, &Parser::Or); }
        ExprPtr Or() { return Chain("OR", BinaryOp::Or, &Parser::And); }
        ExprPtr And() { return Chain("AND", BinaryOp::And, &Parser::Not); }

        ExprPtr Not()
        {
            if (!m_cursor.AcceptKeyword("NOT"))
                return Comparison();
            // "Not Not a" recurses, so it counts in the same depth as Nested. The operand takes in
            // a whole comparison: Not a = b means Not (a = b).
            if (++m_depth > MaxDepth)
                m_cursor.Fail("Expression too complex");
            ExprPtr operand = Not();
            --m_depth;
            return Unary(Expr::Kind::Not, std::move(operand));
        }

        ExprPtr Comparison()
        {
            static const struct {
                const char* symbol;
                BinaryOp op;
            } Ops[] = { { "=", BinaryOp::Equal }, { "<>", BinaryOp::NotEqual }, { "<", BinaryOp::Less },
                { "<=", BinaryOp::LessEqual }, { ">", BinaryOp::Greater }, { ">=", BinaryOp::GreaterEqual } };
            ExprPtr left = Concat();
            // Comparisons chain to the left: 3 > 2 > 1 compares the result of 3 > 2 with 1.
            for (;;) {
                bool found = false;
                for (const auto& o : Ops)
                    if (m_cursor.AcceptSymbol(o.symbol)) {
                        left = Binary(o.op, std::move(left), Concat());
                        found = true;
                        break;
                    }
                if (!found)
                    return left;
            }
        }

        ExprPtr Concat()
        {
            ExprPtr left = Additive();
            while (m_cursor.AcceptSymbol("&"))
                left = Binary(BinaryOp::Concat, std::move(left), Additive());
            return left;
        }

        ExprPtr Additive()
        {
            ExprPtr left = Modulo();
            for (;;) {
                if (m_cursor.AcceptSymbol("+"))
                    left = Binary(BinaryOp::Add, std::move(left), Modulo());
                else if (m_cursor.AcceptSymbol("-"))
                    left = Binary(BinaryOp::Subtract, std::move(left), Modulo());
                else
                    return left;
            }
        }

        ExprPtr Modulo() { return Chain("MOD", BinaryOp::Mod, &Parser::IntDivide); }

        ExprPtr IntDivide()
        {
            ExprPtr left = Multiplicative();
            while (m_cursor.AcceptSymbol("\\"))
                left = Binary(BinaryOp::IntDivide, std::move(left), Multiplicative());
            return left;
        }

        ExprPtr Multiplicative()
        {
            ExprPtr left = Negation();
            for (;;) {
                if (m_cursor.AcceptSymbol("*"))
                    left = Binary(BinaryOp::Multiply, std::move(left), Negation());
                else if (m_cursor.AcceptSymbol("/"))
                    left = Binary(BinaryOp::Divide, std::move(left), Negation());
                else
                    return left;
            }
        }

        // Unary minus binds looser than ^: -2 ^ 2 is -4.
        ExprPtr Negation()
        {
            // Signs are read in a loop and reduced to one flag: - - 3 is just the literal 3, and -
            // - - 3 has a single Negate.
            bool negate = false;
            int signs = 0;
            for (;;) {
                if (m_cursor.AcceptSymbol("-"))
                    negate = !negate;
                else if (!m_cursor.AcceptSymbol("+"))
                    break;
                if (++signs > MaxDepth)
                    m_cursor.Fail("Expression too complex");
            }
            ExprPtr operand = Power();
            return negate ? Unary(Expr::Kind::Negate, std::move(operand)) : std::move(operand);
        }

        ExprPtr Power()
        {
            // Groups to the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 512. Negation lies above this
            // level, so a minus after ^ has to be accepted here. It covers only the next primary:
            // 2 ^ -1 ^ 2 is (2 ^ -1) ^ 2 = 0.25.
            ExprPtr left = Primary();
            while (m_cursor.AcceptSymbol("^")) {
                bool negate = m_cursor.AcceptSymbol("-");
                ExprPtr right = Primary();
                if (negate)
                    right = Unary(Expr::Kind::Negate, std::move(right));
                left = Binary(BinaryOp::Power, std::move(left), std::move(right));
            }
            return left;
        }

        ExprPtr Primary()
        {
            const Token& t = m_cursor.Peek();
            auto e = std::make_unique<Expr>();
            if (t.kind == TokenKind::Number || t.kind == TokenKind::Text) {
                e->value = m_cursor.Next().value;
                return e;
            }
            if (m_cursor.AcceptSymbol("(")) {
                ExprPtr inner = Nested();
                m_cursor.ExpectSymbol(")");
                // Parentheses get no node of their own; they show only in the shape of the tree.
                return inner;
            }
            if (t.kind != TokenKind::Name)
                m_cursor.Fail("Expected expression");
            if (t.suffix == 0 && (t.upper == "TRUE" || t.upper == "FALSE")) {
                e->value = Value::Boolean(t.upper == "TRUE");
                m_cursor.Next();
                return e;
            }
            if (t.suffix == 0 && t.upper == "EMPTY") {
                // A new Expr is already a Literal, and its untouched value stands for Empty.
                m_cursor.Next();
                return e;
            }
            if (IsReservedWord(t.upper))
                m_cursor.Fail("Expected expression");
            const Token& name = m_cursor.Next();
            e->kind = Expr::Kind::Name;
            e->name = name.upper;
            e->suffix = name.suffix;
            // Parentheses make a name a Call even when empty: f() has height 1, f(a) height 2.
            // What the name refers to is not looked at here.
            if (m_cursor.IsSymbol("(")) {
                e->kind = Expr::Kind::Call;
                e->args = Arguments();
                for (const ExprPtr& a : e->args)
                    e->height = std::max(e->height, a->height + 1);
            }
            return e;
        }

        TokenCursor& m_cursor;
        int m_depth = 0;
    };

} // namespace

ExprPtr ParseExpression(TokenCursor& cursor)
{
    // Each call has its own Parser, so the depth count starts again at 0.
    Parser parser(cursor);
    return parser.Expression();
}

std::vector<ExprPtr> ParseArguments(TokenCursor& cursor)
{
    Parser parser(cursor);
    return parser.Arguments();
}

} // namespace qvb
