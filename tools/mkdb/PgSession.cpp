// SPDX-License-Identifier: MIT
#include "PgSession.h"

#include <libpq-fe.h>

#include <vector>

namespace velmora {

// Holds one libpq connection: connect() opens it, exec() sends SQL through it and copies the
// answer into Qt types, and the destructor closes it. m_conn is set only once a connection stands,
// so after a failed connect() it is null and exec() answers "not connected". Both leave the reason
// for a failure in m_error and clear it on success.
PgSession::~PgSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool PgSession::isConnected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool PgSession::connect(const QString &conninfo, const QString &password)
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    m_neededPassword = false;
    // Named locals, because the arrays below hold bare pointers into them; they must live until
    // PQconnectdbParams() returns.
    const QByteArray info = conninfo.toUtf8();
    const QByteArray secret = password.toUtf8();
    // The connection string is expanded first; the keys after it win.
    std::vector<const char *> keys{"dbname", "client_encoding"};
    std::vector<const char *> values{info.constData(), "UTF8"};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The 1 makes libpq read the dbname value as a whole connection string; the null at the end of
    // both arrays stops its scan.
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn) {
        m_error = QStringLiteral("out of memory");
        return false;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // The text and the password flag belong to `conn`, so both are read before PQfinish()
        // frees it.
        m_error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        m_neededPassword = PQconnectionNeedsPassword(conn) != 0;
        PQfinish(conn);
        return false;
    }
    m_conn = conn;
    m_error.clear();
    return true;
}

QString PgSession::numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    // "a = ? AND b = 'x?' AND c = ?" becomes "a = $1 AND b = 'x?' AND c = $2". A doubled quote
    // closes and at once reopens the quoted part, so it needs no case of its own.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

bool PgSession::exec(const QString &sql, const QList<QByteArray> &values, QList<QStringList> *rows,
                     QList<unsigned> *columnTypes)
{
    if (!m_conn) {
        m_error = QStringLiteral("not connected");
        return false;
    }
    PGresult *result = nullptr;
    if (values.isEmpty()) {
        result = PQexec(m_conn, sql.toUtf8().constData());
    } else {
        std::vector<const char *> params;
        params.reserve(std::size_t(values.size()));
        // A null array becomes SQL null, an empty one the empty text. The pointers borrow from
        // `values`, which outlives the call.
        for (const QByteArray &v : values)
            params.push_back(v.isNull() ? nullptr : v.constData());
        result = PQexecParams(m_conn, numberedPlaceholders(sql).toUtf8().constData(), int(params.size()), nullptr,
                              params.data(), nullptr, nullptr, 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        // libpq may answer no result at all, for instance when out of memory; the status then
        // reads as a fatal error and the text comes from the connection.
        m_error = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
    } else {
        m_error.clear();
        const int columns = PQnfields(result);
        if (columnTypes) {
            columnTypes->clear();
            for (int c = 0; c < columns; ++c)
                columnTypes->append(PQftype(result, c));
        }
        if (rows) {
            rows->clear();
            for (int r = 0; r < PQntuples(result); ++r) {
                QStringList row;
                for (int c = 0; c < columns; ++c)
                    row << (PQgetisnull(result, r, c) ? QString()
                                                      : QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
                rows->append(row);
            }
        }
    }
    PQclear(result);
    return ok;
}

} // namespace velmora
