// Remembers the last good integrity check of each SQLite database file, so
// that a file nobody changed since is not read through again at every open.
//
// A file's state is what stat() shows of it and of its -wal: device, inode,
// size, modification and change times in nanoseconds. A good check is kept
// in this process and in a stamp beside the file ("<file>.checked", written
// whole under a new name and renamed over the old one). A state is only
// remembered once the file is at rest, that is its change time lies before
// the clock tick in which the state was read: a write later in that same tick
// would leave the times as they were, but a write after it moves them.
// Writes of this process's own sessions keep the memory: a session states its
// write transaction before and after (SqliteSession), and a file whose state
// moved in between by another hand is checked again at the next open.
//
// Damage that leaves every one of these untouched (a failing disk) is not
// seen; it never was between two opens either.
#pragma once
#include <cstdint>
#include <string>

namespace kv::db::checkmemory {

struct FileState {
    struct Part {
        bool Exists = false;
        uint64_t Dev = 0, Ino = 0;
        int64_t Size = 0, MTime = 0, CTime = 0; // times in ns
        bool operator==(const Part&) const = default;
    };
    Part Db, Wal;
    bool AtRest = false; // both change times lie before the tick the state was read in
    bool operator==(const FileState& o) const { return Db == o.Db && Wal == o.Wal; }
};

FileState Read(const std::string& path);
// True when the file is in the state of its last good check.
bool Remembered(const std::string& path, const FileState& now);
// The check passed on the file in state before (read before the check began).
void Passed(const std::string& path, const FileState& before);

// Around a write of this process on path (a write transaction, the close of
// a connection): a file written only by this process stays remembered.
void WriteBegins(const std::string& path);
void WriteEnded(const std::string& path);
// A connection of this process on path opened, closed: after the last one,
// the state its writes left is stamped once the file is at rest.
void Opened(const std::string& path);
void Closed(const std::string& path);

} // namespace kv::db::checkmemory
