// The PostgreSQL client library is loaded when the first PostgreSQL
// connection is made, not at every start: libpq brings some twenty libraries
// (TLS, Kerberos, LDAP) whose loading and relocation cost a program on
// SQLite more than its whole own work. These definitions stand for libpq's
// functions inside the platform library (hidden) and forward to the loaded
// library; a program that links libpq itself is not affected.
#include "platform/db/DBError.h"

#include <libpq-fe.h>

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

constexpr const char* kLibpq = "libpq.so.5";

void* Library() {
    static std::once_flag once;
    static void* lib = nullptr;
    static std::string error;
    std::call_once(once, [] {
        lib = ::dlopen(kLibpq, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = ::dlerror();
            error = e ? e : "unknown error";
        }
    });
    if (!lib)
        throw kv::EDatabaseError(std::string("PostgreSQL: the client library ") + kLibpq +
                                 " cannot be loaded (" + error + ")");
    return lib;
}

template <class F> F* Resolve(const char* name) {
    void* f = ::dlsym(Library(), name);
    if (!f)
        throw kv::EDatabaseError(std::string("PostgreSQL: the client library ") + kLibpq +
                                 " has no function " + name);
    return reinterpret_cast<F*>(f);
}

} // namespace

// Each resolves its function once (thread-safe static), on first use.
#define KV_PQ(name) static auto* const fn = Resolve<decltype(::name)>(#name)

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values,
                          int expand_dbname) {
    KV_PQ(PQconnectdbParams);
    return fn(keywords, values, expand_dbname);
}
void PQfinish(PGconn* conn) {
    if (!conn) return; // nothing was ever connected: no need to load anything
    KV_PQ(PQfinish);
    fn(conn);
}
ConnStatusType PQstatus(const PGconn* conn) {
    KV_PQ(PQstatus);
    return fn(conn);
}
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
    KV_PQ(PQtransactionStatus);
    return fn(conn);
}
char* PQerrorMessage(const PGconn* conn) {
    KV_PQ(PQerrorMessage);
    return fn(conn);
}
int PQconsumeInput(PGconn* conn) {
    KV_PQ(PQconsumeInput);
    return fn(conn);
}
PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
    KV_PQ(PQsetNoticeProcessor);
    return fn(conn, proc, arg);
}
PGresult* PQexec(PGconn* conn, const char* query) {
    KV_PQ(PQexec);
    return fn(conn, query);
}
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                    const Oid* paramTypes) {
    KV_PQ(PQprepare);
    return fn(conn, stmtName, query, nParams, paramTypes);
}
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams,
                         const char* const* paramValues, const int* paramLengths,
                         const int* paramFormats, int resultFormat) {
    KV_PQ(PQexecPrepared);
    return fn(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
PGresult* PQdescribePrepared(PGconn* conn, const char* stmt) {
    KV_PQ(PQdescribePrepared);
    return fn(conn, stmt);
}
void PQclear(PGresult* res) {
    if (!res) return;
    KV_PQ(PQclear);
    fn(res);
}
ExecStatusType PQresultStatus(const PGresult* res) {
    KV_PQ(PQresultStatus);
    return fn(res);
}
char* PQresultErrorMessage(const PGresult* res) {
    KV_PQ(PQresultErrorMessage);
    return fn(res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
    KV_PQ(PQresultErrorField);
    return fn(res, fieldcode);
}
char* PQcmdStatus(PGresult* res) {
    KV_PQ(PQcmdStatus);
    return fn(res);
}
char* PQcmdTuples(PGresult* res) {
    KV_PQ(PQcmdTuples);
    return fn(res);
}
int PQntuples(const PGresult* res) {
    KV_PQ(PQntuples);
    return fn(res);
}
int PQnfields(const PGresult* res) {
    KV_PQ(PQnfields);
    return fn(res);
}
int PQnparams(const PGresult* res) {
    KV_PQ(PQnparams);
    return fn(res);
}
char* PQfname(const PGresult* res, int field_num) {
    KV_PQ(PQfname);
    return fn(res, field_num);
}
Oid PQftype(const PGresult* res, int field_num) {
    KV_PQ(PQftype);
    return fn(res, field_num);
}
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
    KV_PQ(PQgetvalue);
    return fn(res, tup_num, field_num);
}
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
    KV_PQ(PQgetisnull);
    return fn(res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
    KV_PQ(PQgetlength);
    return fn(res, tup_num, field_num);
}
void PQfreemem(void* ptr) {
    if (!ptr) return;
    KV_PQ(PQfreemem);
    fn(ptr);
}
unsigned char* PQunescapeBytea(const unsigned char* strtext, size_t* retbuflen) {
    KV_PQ(PQunescapeBytea);
    return fn(strtext, retbuflen);
}

} // extern "C"
