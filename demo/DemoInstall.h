// A small, complete installation for demonstrations and end-to-end runs: the
// registry file, the client and server configuration files and the folders the
// configuration names, all below one folder.
#pragma once
#include <string>

namespace kelm44 {

struct TDemoInstall {
    std::string Folder;       // ends with a delimiter
    std::string RegistryFile; // Folder + "registry.ini"
    int ServerPort = 211;     // of the application server on 127.0.0.1
};

// Writes a fresh installation into Folder (created when missing), replacing the
// files of an earlier one. The main database password is new and random on every
// call and stored only in scrambled form. Raises kv::EInOutError when a folder or
// file cannot be written.
TDemoInstall CreateDemoInstall(const std::string& Folder, int ServerPort = 211);

// Points the process's registry at the installation.
void UseDemoInstall(const TDemoInstall& Install);

} // namespace kelm44
