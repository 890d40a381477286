// SPDX-License-Identifier: MIT
#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/expr/Tree.h"

#include <algorithm>

namespace vr::expr {

// Turns expression text into a tree of nodes. The Lexer yields one token at a time, and the
// Parser, a recursive descent with one method per precedence level, stores nodes bottom-up and
// refers to them by index. The first error is kept in the tree, and the methods return -1 up the
// chain once it is set. parseTree runs the whole sequence and then marks comparisons of formatted
// dates that can be made on the date itself. The function table serves both the lookup of names
// here and the spelling used when a tree is written out.
const std::vector<FuncInfo> &functions()
{
    static const std::vector<FuncInfo> table = {
        {"getrow", Func::GetRow, 0, 0},     {"rowcount", Func::RowCount, 0, 0},
        {"sum", Func::Sum, 1, 1},           {"count", Func::Count, 1, 1},
        {"if", Func::If, 3, 3},             {"mod", Func::Mod, 2, 2},
        {"rgb", Func::Rgb, 3, 3},           {"abs", Func::Abs, 1, 1},
        {"round", Func::Round, 2, 2},       {"truncate", Func::Truncate, 2, 2},
        {"string", Func::String, 1, 2},     {"number", Func::Number, 1, 1},
        {"long", Func::Long, 1, 1},         {"integer", Func::Integer, 1, 1},
        {"date", Func::Date, 1, 3},         {"time", Func::Time, 1, 3},
        {"datetime", Func::DateTime, 1, 2}, {"year", Func::Year, 1, 1},
        {"month", Func::Month, 1, 1},       {"day", Func::Day, 1, 1},
        {"hour", Func::Hour, 1, 1},         {"minute", Func::Minute, 1, 1},
        {"second", Func::Second, 1, 1},     {"today", Func::Today, 0, 0},
        {"now", Func::Now, 0, 0},           {"len", Func::Len, 1, 1},
        {"trim", Func::Trim, 1, 1},         {"lefttrim", Func::LeftTrim, 1, 1},
        {"righttrim", Func::RightTrim, 1, 1}, {"upper", Func::Upper, 1, 1},
        {"lower", Func::Lower, 1, 1},       {"left", Func::Left, 2, 2},
        {"right", Func::Right, 2, 2},       {"mid", Func::Mid, 2, 3},
        {"pos", Func::Pos, 2, 3},           {"isnull", Func::IsNull, 1, 1},
    };
    return table;
}

// Ignores letter case. The pointer stays valid for the life of the program because the table is
// static and does not change; null means there is no such function.
const FuncInfo *findFunction(QStringView name)
{
    for (const FuncInfo &f : functions())
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Finds the entry by its tag, so each tag may stand in the table once. A tag without an entry
// falls back to the first one.
const FuncInfo &functionInfo(Func f)
{
    for (const FuncInfo &i : functions())
        if (i.func == f)
            return i;
    return functions().front();
}

// Reads a text constant in advance as a number, date, date-time and time, so that comparisons need
// not parse it again for each row. n.value must be set before the call; constants that are not
// texts are left alone.
void convertConstant(Node &n)
{
    const QString *t = n.value.text();
    if (!t)
        return;
    n.asDecimal = Decimal::parse(*t);
    n.asDate = parseDate(*t);
    n.asDateTime = parseDateTime(*t);
    // Date and date-time fill in for each other: a plain date becomes its midnight, and a
    // date-time lends its date part. A text that reads as neither leaves both unset.
    if (!n.asDateTime && n.asDate)
        n.asDateTime = QDateTime(*n.asDate, QTime(0, 0));
    if (!n.asDate && n.asDateTime)
        n.asDate = n.asDateTime->date();
    n.asTime = parseTime(*t);
}

namespace {

enum class Tk { End, Number, Text, Name, LParen, RParen, Comma, Plus, Minus, Star, Slash,
                Eq, Ne, Lt, Gt, Le, Ge, Error };

// One lexical unit with its place in the text, which error messages point to.
struct Token {
    Tk kind = Tk::End;
    int position = 0;
    int length = 0;
    QString text; // Text: the value; Name: the name; Number: the digits; Error: the message
};

// A QChar is one UTF-16 unit, so a character beyond the basic plane, such as a rare Chinese one,
// arrives as two surrogates. Both halves are accepted here to keep such names whole.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
           || c.isSurrogate() || c.category() == QChar::Letter_Other;
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit() || c.isMark();
}

// ASCII digits only, unlike QChar::isDigit in isNamePart: a digit of another script may continue a
// name but cannot begin a number.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads tokens from left to right. A copy has its own position, which lets the parser look ahead
// on a copy and either adopt it or drop it.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(&s) {}

    Token next()
    {
        while (m_i < m_s->size() && m_s->at(m_i).isSpace())
            ++m_i;
        Token t;
        t.position = static_cast<int>(m_i);
        if (m_i >= m_s->size()) {
            t.kind = Tk::End;
            return t;
        }
        const QChar c = m_s->at(m_i);
        // A point starts a number only when a digit follows, so .5 is a number and a lone point is
        // an unexpected character. No sign is read here; -5 is a minus token and then 5.
        if (isDigit(c) || (c == QLatin1Char('.') && m_i + 1 < m_s->size() && isDigit(m_s->at(m_i + 1)))) {
            const qsizetype b = m_i;
            while (m_i < m_s->size() && isDigit(m_s->at(m_i)))
                ++m_i;
            // One point at most belongs to a number: 1.2.3 becomes 1.2 and .3, and the parser then
            // refuses the second number.
            if (m_i < m_s->size() && m_s->at(m_i) == QLatin1Char('.')) {
                ++m_i;
                while (m_i < m_s->size() && isDigit(m_s->at(m_i)))
                    ++m_i;
            }
            t.kind = Tk::Number;
            t.text = m_s->mid(b, m_i - b);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            lexText(t, c);
        } else if (isNameStart(c)) {
            const qsizetype b = m_i;
            while (m_i < m_s->size() && isNamePart(m_s->at(m_i)))
                ++m_i;
            t.kind = Tk::Name;
            t.text = m_s->mid(b, m_i - b);
        } else {
            ++m_i;
            // The character after an operator sign, or a null QChar at the end of the text, which
            // matches none of the tests below.
            const QChar n = m_i < m_s->size() ? m_s->at(m_i) : QChar();
            switch (c.unicode()) {
            case '(': t.kind = Tk::LParen; break;
            case ')': t.kind = Tk::RParen; break;
            case ',': t.kind = Tk::Comma; break;
            case '+': t.kind = Tk::Plus; break;
            case '-': t.kind = Tk::Minus; break;
            case '*': t.kind = Tk::Star; break;
            case '/': t.kind = Tk::Slash; break;
            case '=': t.kind = Tk::Eq; break;
            case '<':
                // Two-character operators must stand together; with a blank between them, < and >
                // are two tokens.
                if (n == QLatin1Char('>')) { t.kind = Tk::Ne; ++m_i; }
                else if (n == QLatin1Char('=')) { t.kind = Tk::Le; ++m_i; }
                else t.kind = Tk::Lt;
                break;
            case '>':
                if (n == QLatin1Char('=')) { t.kind = Tk::Ge; ++m_i; }
                else t.kind = Tk::Gt;
                break;
            default:
                t.kind = Tk::Error;
                t.text = text::exprUnexpectedCharacter(c);
                break;
            }
        }
        t.length = static_cast<int>(m_i) - t.position;
        return t;
    }

private:
    // A text between quotes. ~x stands for x (~n, ~t, ~r: newline, tab,
    // return); a doubled quote stands for one quote.
    void lexText(Token &t, QChar quote)
    {
        // Starts on the opening quote. next() has already stored that place in the token, so an
        // unclosed text is reported where it began.
        ++m_i;
        QString v;
        while (true) {
            if (m_i >= m_s->size()) {
                t.kind = Tk::Error;
                t.text = text::exprUnclosedText();
                return;
            }
            const QChar c = m_s->at(m_i);
            // A tilde that is the very last character has nothing to escape; it is taken as it is,
            // and the text then ends unclosed.
            if (c == QLatin1Char('~') && m_i + 1 < m_s->size()) {
                const QChar e = m_s->at(m_i + 1);
                switch (e.unicode()) {
                case 'n': v += QLatin1Char('\n'); break;
                case 't': v += QLatin1Char('\t'); break;
                case 'r': v += QLatin1Char('\r'); break;
                default: v += e; break;
                }
                m_i += 2;
            } else if (c == quote) {
                // The quote is doubled only with its own kind: in 'a"b' the double quote is an
                // ordinary character.
                if (m_i + 1 < m_s->size() && m_s->at(m_i + 1) == quote) {
                    v += quote;
                    m_i += 2;
                } else {
                    ++m_i;
                    break;
                }
            } else {
                v += c;
                ++m_i;
            }
        }
        t.kind = Tk::Text;
        t.text = v;
    }

    // A pointer rather than a reference, because the parser assigns one lexer to another. The
    // string must outlive the lexer.
    const QString *m_s;
    qsizetype m_i = 0;
};

// m_tok is the current token, not yet consumed. Each parse method starts on the first token of its
// construct, leaves m_tok just after its last one, and returns the index of the node it built, or
// -1 once an error is set.
class Parser {
public:
    Parser(const QString &text, Expression::Tree &tree) : m_lexer(text), m_tree(tree)
    {
        // Loads the first token, so run() can tell an empty text from the start.
        advance();
    }

    void run()
    {
        if (m_tok.kind == Tk::End) {
            fail(text::exprEmpty(), 0);
            return;
        }
        const int root = parseOr();
        if (failed())
            return;
        // A complete expression followed by anything else is an error: in "a b" the second name is
        // reported. The root is set only after this test.
        if (m_tok.kind != Tk::End) {
            failUnexpected();
            return;
        }
        m_tree.root = root;
    }

    bool failed() const { return m_tree.error.isSet(); }

private:
    void advance()
    {
        m_tok = m_lexer.next();
        // An error of the lexer becomes an error of the parse at once, which is why callers test
        // failed() after they have moved on.
        if (m_tok.kind == Tk::Error)
            fail(m_tok.text, m_tok.position);
    }

    void fail(const QString &message, int position)
    {
        // The first error wins. Later ones, raised while the methods unwind, would point away from
        // the cause.
        if (!failed())
            m_tree.error = Error{message, position};
    }

    void failUnexpected()
    {
        // The end of the text gets a message of its own, since there is no token to name; a text
        // literal is described in general words instead of being quoted.
        if (m_tok.kind == Tk::End)
            fail(text::exprUnexpectedEnd(), m_tok.position);
        else
            fail(text::exprUnexpected(m_tok.kind == Tk::Text ? text::exprText() : tokenText()), m_tok.position);
    }

    QString tokenText() const
    {
        switch (m_tok.kind) {
        case Tk::Name:
        case Tk::Number: return m_tok.text;
        case Tk::LParen: return QStringLiteral("(");
        case Tk::RParen: return QStringLiteral(")");
        case Tk::Comma: return QStringLiteral(",");
        case Tk::Plus: return QStringLiteral("+");
        case Tk::Minus: return QStringLiteral("-");
        case Tk::Star: return QStringLiteral("*");
        case Tk::Slash: return QStringLiteral("/");
        case Tk::Eq: return QStringLiteral("=");
        case Tk::Ne: return QStringLiteral("<>");
        case Tk::Lt: return QStringLiteral("<");
        case Tk::Gt: return QStringLiteral(">");
        case Tk::Le: return QStringLiteral("<=");
        case Tk::Ge: return QStringLiteral(">=");
        default: return QString();
        }
    }

    bool isKeyword(const char *word) const
    {
        // Keywords reach the parser as ordinary names and are recognised by the place they stand
        // in.
        return m_tok.kind == Tk::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    int depthOf(int node) const { return m_depth[static_cast<std::size_t>(node)]; }

    // Takes the braced child lists used by callers and passes a vector on, which selects the
    // overload below.
    int add(Node n, std::initializer_list<int> children)
    {
        return add(std::move(n), std::vector<int>(children));
    }

    // Stores a node after its children, so a child's index is lower than its parent's. The
    // children must be valid indexes: callers test failed() first, because -1 would be used to
    // index m_depth.
    int add(Node n, const std::vector<int> &children)
    {
        int depth = 1;
        for (int c : children)
            depth = std::max(depth, depthOf(c) + 1);
        // Catches long chains that need no deep parser recursion: a + a + ... leans to the left,
        // and 200 operators make depth 201, which is refused. Code that walks the tree recursively
        // depends on this bound.
        if (depth > Expression::kMaxDepth) {
            fail(text::exprTooDeep(), n.position);
            return -1;
        }
        // The child indexes of a node lie next to each other in args, from first on, count of
        // them.
        n.first = static_cast<int>(m_tree.args.size());
        n.count = static_cast<int>(children.size());
        m_tree.args.insert(m_tree.args.end(), children.begin(), children.end());
        m_tree.nodes.push_back(std::move(n));
        // Kept in step with nodes, one depth for each.
        m_depth.push_back(depth);
        return static_cast<int>(m_tree.nodes.size()) - 1;
    }

    // Guards the recursion of the parser itself.
    struct Enter {
        explicit Enter(Parser &p) : p(p) { ++p.m_nesting; }
        // Counting down in the destructor keeps the count right on every return path.
        ~Enter() { --p.m_nesting; }
        bool tooDeep() const { return p.m_nesting > Expression::kMaxDepth; }
        Parser &p;
    };

    int binary(Kind kind, Op op, int position, int l, int r)
    {
        Node n;
        n.kind = kind;
        n.op = op;
        n.position = position;
        return add(std::move(n), {l, r});
    }

    // The loosest level. The loop folds to the left, so a or b or c becomes (a or b) or c, with
    // the position of each operator kept on its node.
    int parseOr()
    {
        int l = parseAnd();
        while (!failed() && isKeyword("or")) {
            const int pos = m_tok.position;
            advance();
            const int r = parseAnd();
            if (failed())
                return -1;
            // If this makes the tree too deep, l is -1 and an error is set; the loop test then
            // stops before l is used again.
            l = binary(Kind::Or, Op::None, pos, l, r);
        }
        return failed() ? -1 : l;
    }

    int parseAnd()
    {
        int l = parseNot();
        while (!failed() && isKeyword("and")) {
            const int pos = m_tok.position;
            advance();
            const int r = parseNot();
            if (failed())
                return -1;
            l = binary(Kind::And, Op::None, pos, l, r);
        }
        return failed() ? -1 : l;
    }

    // Stands above the comparisons, so not a = b means not (a = b). Calling itself allows not not
    // a.
    int parseNot()
    {
        Enter guard(*this);
        if (guard.tooDeep()) {
            fail(text::exprTooDeep(), m_tok.position);
            return -1;
        }
        if (isKeyword("not")) {
            Node n;
            n.kind = Kind::Not;
            n.position = m_tok.position;
            advance();
            const int c = parseNot();
            if (failed())
                return -1;
            return add(std::move(n), {c});
        }
        return parseComparison();
    }

    // Comparisons chain to the left like the other operators: a = b = c compares the result of a =
    // b with c.
    int parseComparison()
    {
        int l = parseAdditive();
        while (!failed()) {
            Op op = Op::None;
            bool negated = false;
            switch (m_tok.kind) {
            case Tk::Eq: op = Op::Eq; break;
            case Tk::Ne: op = Op::Ne; break;
            case Tk::Lt: op = Op::Lt; break;
            case Tk::Gt: op = Op::Gt; break;
            case Tk::Le: op = Op::Le; break;
            case Tk::Ge: op = Op::Ge; break;
            default:
                if (isKeyword("like"))
                    op = Op::Like;
                break;
            }
            if (op == Op::None && isKeyword("not")) {
                // "a not like b"
                Lexer probe = m_lexer;
                const Token after = probe.next();
                if (after.kind == Tk::Name && after.text.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                    // The lexer now stands after "like" while m_tok is still "not". The error
                    // position is therefore that of "not", and the advance() below loads the right
                    // operand.
                    m_lexer = probe;
                    op = Op::Like;
                    negated = true;
                }
            }
            if (op == Op::None)
                break;
            const int pos = m_tok.position;
            advance();
            const int r = parseAdditive();
            if (failed())
                return -1;
            l = binary(Kind::Compare, op, pos, l, r);
            // "a not like b" has no operator of its own; it becomes Not over the comparison and is
            // written out as not a like b.
            if (negated && !failed()) {
                Node n;
                n.kind = Kind::Not;
                n.position = pos;
                l = add(std::move(n), {l});
            }
        }
        return failed() ? -1 : l;
    }

    // Operands come from the tighter level, so a + b * c gets b * c as its right operand.
    int parseAdditive()
    {
        int l = parseMultiplicative();
        while (!failed() && (m_tok.kind == Tk::Plus || m_tok.kind == Tk::Minus)) {
            const Op op = m_tok.kind == Tk::Plus ? Op::Add : Op::Sub;
            const int pos = m_tok.position;
            advance();
            const int r = parseMultiplicative();
            if (failed())
                return -1;
            l = binary(Kind::Arith, op, pos, l, r);
        }
        return failed() ? -1 : l;
    }

    // Takes unary operands, so -a * b is (-a) * b and a * -b needs no brackets.
    int parseMultiplicative()
    {
        int l = parseUnary();
        while (!failed() && (m_tok.kind == Tk::Star || m_tok.kind == Tk::Slash)) {
            const Op op = m_tok.kind == Tk::Star ? Op::Mul : Op::Div;
            const int pos = m_tok.position;
            advance();
            const int r = parseUnary();
            if (failed())
                return -1;
            l = binary(Kind::Arith, op, pos, l, r);
        }
        return failed() ? -1 : l;
    }

    int parseUnary()
    {
        Enter guard(*this);
        if (guard.tooDeep()) {
            fail(text::exprTooDeep(), m_tok.position);
            return -1;
        }
        // A run of signs is read by recursion, which the guard above limits. A plus leaves no node
        // and returns its operand as it is, so it does not appear when the tree is written out.
        if (m_tok.kind == Tk::Minus || m_tok.kind == Tk::Plus) {
            const bool minus = m_tok.kind == Tk::Minus;
            const int pos = m_tok.position;
            advance();
            const int c = parseUnary();
            if (failed())
                return -1;
            if (!minus)
                return c;
            Node n;
            n.kind = Kind::Negate;
            n.position = pos;
            return add(std::move(n), {c});
        }
        return parsePrimary();
    }

    int parsePrimary()
    {
        // advance() may have met a lexer error just before; the token then has nothing to parse,
        // and its error is already stored.
        if (failed())
            return -1;
        switch (m_tok.kind) {
        case Tk::Number: {
            Node n;
            n.kind = Kind::Constant;
            n.position = m_tok.position;
            const auto d = Decimal::parse(m_tok.text);
            if (!d) {
                fail(text::exprNumberOutOfRange(), m_tok.position);
                return -1;
            }
            // A number without decimal places becomes a long, so 12 takes part in integer
            // arithmetic, while 12.5 stays an exact decimal.
            if (d->scale() == 0)
                n.value = Value(static_cast<std::int64_t>(d->mantissa()));
            else
                n.value = Value(*d);
            advance();
            return add(std::move(n), {});
        }
        case Tk::Text: {
            Node n;
            n.kind = Kind::Constant;
            n.position = m_tok.position;
            n.value = Value(m_tok.text);
            // Must follow the assignment of the value, which it reads.
            convertConstant(n);
            advance();
            return add(std::move(n), {});
        }
        case Tk::LParen: {
            advance();
            const int e = parseOr();
            if (failed())
                return -1;
            if (m_tok.kind != Tk::RParen) {
                if (m_tok.kind == Tk::End)
                    fail(text::exprMissingParen(), m_tok.position);
                else
                    failUnexpected();
                return -1;
            }
            advance();
            // Brackets are not recorded in the tree. The shape of the tree carries the grouping,
            // and the renderer puts back those that are needed.
            return e;
        }
        case Tk::Name: {
            // The operator words cannot be names. Function names can, since a name is a call only
            // when a bracket follows: date alone is a column, date(x) a call. "for" and "all" are
            // not reserved either.
            if (isKeyword("and") || isKeyword("or") || isKeyword("not") || isKeyword("like")) {
                failUnexpected();
                return -1;
            }
            // Copied because advance() overwrites the current token.
            const Token name = m_tok;
            advance();
            if (m_tok.kind == Tk::LParen)
                return parseCall(name);
            Node n;
            n.kind = Kind::Name;
            n.position = name.position;
            n.name = name.text;
            return add(std::move(n), {});
        }
        default:
            failUnexpected();
            return -1;
        }
    }

    // The arguments of a call, up to its ')': expressions separated by
    // commas, and for sum and count one argument followed by "for all".
    bool parseArguments(bool aggregate, std::vector<int> &children)
    {
        // Returns true with m_tok on the closing bracket, which parseCall consumes. An empty list
        // is fine here; the argument count is judged later.
        if (m_tok.kind == Tk::RParen)
            return true;
        const bool outer = m_inAggregate;
        // Stays set for everything inside the aggregate, so sum(abs(count(x))) is refused as well.
        // Restore puts the outer value back on every way out.
        m_inAggregate = m_inAggregate || aggregate;
        struct Restore {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{m_inAggregate, outer};
        while (true) {
            const int a = parseOr();
            if (failed())
                return false;
            children.push_back(a);
            // Optional: sum(x) is accepted without it. Where it is written, the closing bracket
            // must follow directly.
            if (aggregate && isKeyword("for")) {
                advance();
                if (!isKeyword("all")) {
                    fail(text::exprOnlyForAll(), m_tok.position);
                    return false;
                }
                advance();
                if (m_tok.kind != Tk::RParen) {
                    failUnexpected();
                    return false;
                }
                return true;
            }
            if (m_tok.kind == Tk::Comma) {
                advance();
                continue;
            }
            if (m_tok.kind == Tk::RParen)
                return true;
            if (m_tok.kind == Tk::End)
                fail(text::exprMissingParen(), m_tok.position);
            else
                failUnexpected();
            return false;
        }
    }

    int parseCall(const Token &name)
    {
        const FuncInfo *info = findFunction(name.text);
        if (!info) {
            fail(text::exprUnknownFunction(name.text), name.position);
            return -1;
        }
        const bool aggregate = info->func == Func::Sum || info->func == Func::Count;
        // Tested before the arguments are read, so a nested aggregate is reported at its own name.
        if (aggregate && m_inAggregate) {
            fail(text::exprNestedAggregate(name.text), name.position);
            return -1;
        }
        advance(); // (
        std::vector<int> children;
        if (!parseArguments(aggregate, children))
            return -1;
        advance(); // )
        const int n = static_cast<int>(children.size());
        // date and time take one argument or three, never two.
        const bool twoForThree = n == 2 && (info->func == Func::Date || info->func == Func::Time);
        // date(2024, 5) has 2 arguments, inside the table's range of 1 to 3, and is refused by the
        // extra test alone.
        if (n < info->minArgs || n > info->maxArgs || twoForThree) {
            fail(text::exprArgumentCount(QLatin1String(info->name)), name.position);
            return -1;
        }
        Node node;
        node.kind = Kind::Call;
        node.func = info->func;
        node.position = name.position;
        node.name = name.text;
        // A literal format is the same for every row, so it is prepared once here. Any other
        // format expression leaves node.format unset, and conversionFunction builds the format
        // when it is called.
        if (info->func == Func::String && n == 2) {
            const Node &fmt = m_tree.nodes[static_cast<std::size_t>(children[1])];
            if (fmt.kind == Kind::Constant && fmt.value.text())
                node.format = Format(*fmt.value.text());
        }
        return add(std::move(node), children);
    }

    Lexer m_lexer;
    Token m_tok;
    Expression::Tree &m_tree;
    // Depth of each node by index, a leaf being 1. Needed while building and not kept in the tree.
    std::vector<int> m_depth;
    int m_nesting = 0;
    bool m_inAggregate = false;
};

// In these forms the year comes first and each part has a fixed width, so comparing the texts
// character by character orders them as dates. A form such as dd.mm.yyyy would not do.
bool isSortableDateFormat(const QString &f)
{
    static const char *const kFormats[] = {"yyyy-mm-dd", "yyyy/mm/dd", "yyyy.mm.dd", "yyyymmdd"};
    for (const char *k : kFormats)
        if (f.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where string(x, 'yyyy-mm-dd') is compared with a text that is exactly a
// date in that form, the order of the texts is the order of the dates, so the
// comparison can be made on the date without writing the text for every row.
void markFormattedDateComparisons(Expression::Tree &tree)
{
    for (Node &n : tree.nodes) {
        // like needs the written text for its pattern, so it keeps the ordinary comparison.
        if (n.kind != Kind::Compare || n.op == Op::Like)
            continue;
        // Tries string(...) on the left and then on the right, with the literal on the other side.
        for (int side = 0; side < 2; ++side) {
            const Node &call = tree.child(n, side);
            const Node &other = tree.child(n, 1 - side);
            if (call.kind != Kind::Call || call.func != Func::String || call.count != 2 || !call.format)
                continue;
            if (!isSortableDateFormat(call.format->text()))
                continue;
            if (other.kind != Kind::Constant || !other.value.text())
                continue;
            const auto d = Format::parseMasked(*other.value.text(), call.format->text());
            if (!d || d->type() != ValueType::Date)
                continue;
            const QDate date = *d->toDate();
            // Writing the date back must give the literal exactly. '2011-3-5' is not what the
            // format writes for that day, so it stays a text comparison. Years outside 1000 to
            // 9999 are left out as they do not fill four digits.
            if (date.year() < 1000 || date.year() > 9999 || call.format->apply(Value(date)) != *other.value.text())
                continue;
            // The operator and both operands stay in place, so the expression is still written out
            // as it was typed.
            n.kind = Kind::CompareFormattedDate;
            // Set when the literal stands on the left, as in '2011-03-05' <= string(d,
            // 'yyyy-mm-dd'), where the date of the row is the right operand.
            n.swapped = side == 1;
            n.date = date;
            break;
        }
    }
}

} // namespace

// The returned tree is either complete or holds an error; it is not null. Names are still unbound,
// which is left to Expression::bind.
std::shared_ptr<Expression::Tree> parseTree(const QString &text)
{
    auto tree = std::make_shared<Expression::Tree>();
    tree->text = text;
    Parser p(text, *tree);
    p.run();
    if (tree->error.isSet()) {
        // Nodes built before the error are dropped, so that a failed tree carries the text and the
        // error and no partial expression.
        tree->nodes.clear();
        tree->args.clear();
        tree->root = -1;
        return tree;
    }
    // Runs on a complete tree only, since it follows child indexes. It needs no bound names, and
    // the marks survive binding because bind copies the nodes.
    markFormattedDateComparisons(*tree);
    return tree;
}

} // namespace vr::expr
