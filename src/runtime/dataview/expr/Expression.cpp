// SPDX-License-Identifier: MIT
#include "runtime/dataview/expr/Expression.h"

#include "runtime/dataview/expr/Literal.h"
#include "runtime/dataview/expr/Tree.h"
#include "runtime/RuntimeTexts.h"

namespace vr::expr {

// Keeps each expression as a shared tree and hands the real work to the parser, the evaluator and
// a small renderer. Text goes through parseTree into an unbound tree, bind copies that tree and
// fills in column and computed-field indexes, and evaluate and isMet pass the tree with a row to
// evaluateTree and isMetTree. A failure to parse or bind travels inside the tree as its error, so
// a caller tests isValid before relying on the result. The RowContext defaults let a caller supply
// no more than column values.
Value RowContext::computed(int) const
{
    return Value();
}

long RowContext::rowNumber() const
{
    return 0;
}

long RowContext::rowCount() const
{
    return 0;
}

QDateTime RowContext::now() const
{
    return QDateTime::currentDateTime();
}

void RowContext::forEachShownRow(const std::function<void(const RowContext &)> &visit) const
{
    visit(*this);
}

namespace {

// One tree, built on first use, stands behind default-built expressions. Because the constructor
// installs it, the accessors can dereference m_tree without a null check.
const std::shared_ptr<const Expression::Tree> &emptyTree()
{
    static const std::shared_ptr<const Expression::Tree> t = [] {
        auto e = std::make_shared<Expression::Tree>();
        // With this error set, isValid() is false and bind() hands the expression back unchanged.
        e->error = Error{text::exprEmpty(), 0};
        return e;
    }();
    return t;
}

// Binding strength, for writing brackets only where they are needed.
int strength(const Node &n)
{
    switch (n.kind) {
    case Kind::Or: return 1;
    case Kind::And: return 2;
    case Kind::Not: return 3;
    case Kind::Compare:
    case Kind::CompareFormattedDate: return 4;
    // The four arithmetic operators share one kind, so the operator decides: + and - bind looser
    // than * and /.
    case Kind::Arith: return n.op == Op::Add || n.op == Op::Sub ? 5 : 6;
    case Kind::Negate: return 7;
    // Constants, names and calls cannot be split by an operator next to them, so the highest
    // strength keeps them free of brackets.
    default: return 8;
    }
}

const char *opText(Op op)
{
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Gt: return ">";
    case Op::Le: return "<=";
    case Op::Ge: return ">=";
    case Op::Like: return "like";
    default: return "?";
    }
}

// Recurses once per tree level; Parser::add refuses trees deeper than kMaxDepth, which bounds that
// recursion.
class Renderer {
public:
    explicit Renderer(const Expression::Tree &t) : m_t(t) {}

    QString render(int i) const
    {
        const Node &n = m_t.nodes[static_cast<std::size_t>(i)];
        switch (n.kind) {
        case Kind::Constant:
            if (const QString *s = n.value.text())
                return quoteText(*s);
            return n.value.displayText();
        case Kind::Name:
        case Kind::Column:
        case Kind::Computed:
            return n.name;
        case Kind::Negate:
            return QStringLiteral("-") + operand(n, 0, strength(n), false);
        case Kind::Not:
            return QStringLiteral("not ") + operand(n, 0, strength(n), false);
        case Kind::Arith:
        case Kind::Compare:
        case Kind::CompareFormattedDate:
            return operand(n, 0, strength(n), false) + QLatin1Char(' ') + QLatin1String(opText(n.op))
                   + QLatin1Char(' ') + operand(n, 1, strength(n), true);
        case Kind::And:
        case Kind::Or:
            return operand(n, 0, strength(n), false) + (n.kind == Kind::And ? QLatin1String(" and ") : QLatin1String(" or "))
                   + operand(n, 1, strength(n), true);
        case Kind::Call: {
            QString out = QLatin1String(functionInfo(n.func).name) + QLatin1Char('(');
            for (int k = 0; k < n.count; ++k) {
                if (k > 0)
                    out += QLatin1String(", ");
                out += render(m_t.childIndex(n, k));
            }
            // The parser accepts sum(x) without "for all" and builds the same node for both, so
            // the canonical form writes it in either case.
            if (n.func == Func::Sum || n.func == Func::Count)
                out += QLatin1String(" for all");
            return out + QLatin1Char(')');
        }
        }
        return QString();
    }

private:
    // A right operand of the same strength gets brackets too: a - (b - c).
    QString operand(const Node &n, int k, int parent, bool right) const
    {
        const int c = m_t.childIndex(n, k);
        const int s = strength(m_t.nodes[static_cast<std::size_t>(c)]);
        const QString text = render(c);
        // In (a + b) * c the left operand has 5 against 6 and keeps its brackets. In a - b - c the
        // left operand ties at 5 and needs none, since operators group to the left.
        if (s < parent || (right && s == parent && s != 8))
            return QLatin1Char('(') + text + QLatin1Char(')');
        return text;
    }

    const Expression::Tree &m_t;
};

} // namespace

Expression::Expression() : m_tree(emptyTree()) {}

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_tree = parseTree(text);
    return e;
}

Expression Expression::compile(const QString &text, const Resolver &resolver)
{
    return parse(text).bind(resolver);
}

Expression Expression::bind(const Resolver &resolver) const
{
    if (!isValid())
        return *this;
    // The tree may be shared with other Expression objects, so binding changes a copy.
    auto tree = std::make_shared<Tree>(*m_tree);
    for (Node &n : tree->nodes) {
        // Names that are already bound are resolved again, so a bound expression can be bound anew
        // to a different resolver.
        if (n.kind != Kind::Name && n.kind != Kind::Column && n.kind != Kind::Computed)
            continue;
        const Binding b = resolver.resolve(n.name);
        switch (b.kind) {
        case Binding::Kind::Column:
            n.kind = Kind::Column;
            n.index = b.index;
            break;
        case Binding::Kind::Computed:
            n.kind = Kind::Computed;
            n.index = b.index;
            break;
        case Binding::Kind::None: {
            // A fresh tree with just the text and the error replaces the half-bound copy. Name
            // nodes are stored in text order, so the leftmost unknown name is the one reported.
            auto failed = std::make_shared<Tree>();
            failed->text = m_tree->text;
            failed->error = Error{text::exprUnknownName(n.name), n.position};
            Expression e;
            e.m_tree = failed;
            return e;
        }
        }
    }
    tree->bound = true;
    Expression e;
    e.m_tree = tree;
    return e;
}

bool Expression::isValid() const
{
    return !m_tree->error.isSet() && m_tree->root >= 0;
}

bool Expression::isBound() const
{
    return isValid() && m_tree->bound;
}

const Error &Expression::error() const
{
    return m_tree->error;
}

const QString &Expression::text() const
{
    return m_tree->text;
}

QString Expression::toString() const
{
    if (!isValid())
        return QString();
    return Renderer(*m_tree).render(m_tree->root);
}

Value Expression::evaluate(const RowContext &row) const
{
    return evaluateTree(*m_tree, row);
}

bool Expression::isMet(const RowContext &row) const
{
    return isMetTree(*m_tree, row);
}

bool Expression::isWholeAggregate() const
{
    if (!isValid())
        return false;
    // Brackets leave no node, so (sum(x)) counts as well, while sum(x) + 1 has an Arith root and
    // does not.
    const Node &root = m_tree->nodes[static_cast<std::size_t>(m_tree->root)];
    return root.kind == Kind::Call && (root.func == Func::Sum || root.func == Func::Count);
}

} // namespace vr::expr
