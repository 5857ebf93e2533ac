// The test fixture library loaded beside KELM44C.so (fixture/EntryFixture.cc).
// The module offers a host nothing to choose its form class with, so the
// fixture, linked against the module's symbols, registers a small test form
// derived from TfrmBaseGene and switches the module's registration variables.
#pragma once

// The program identifier of the application server TfrmEntryTest names; the
// test or benchmark registers a local object of that name (kv::RegisterOleFactory).
#define ENTRY_FIXTURE_APP_SERVER "KvEntryTest.dmServer"

extern "C" {
// "test" (TfrmEntryTest), "base" (TfrmKelm44, the start-up choice), "plain"
// (kv::TForm, no module form) or "none".
// Returns 0 for an unknown name.
int EntryFixtureSetFormClass(const char* which);
// Clears (0) or restores (1) the module's controller class.
void EntryFixtureSetControllerClass(int registered);
// What the last TfrmEntryTest saw: the host mode handed to HandleHostMode
// (-1: none) and how often its own OnShow handler ran.
int EntryFixtureLastHostMode();
int EntryFixtureShowCount();
void EntryFixtureReset();
// The module's file properties dialog.
void EntryFixtureShowFileProperties(const char* path);
}
