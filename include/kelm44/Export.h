// Everything is built with hidden symbols; KV_EXPORT marks what crosses a
// library boundary: the host SDK, and the classes, functions and variables of
// the platform library (or of the module) that another library or program
// uses. Put it after `class`/`struct` or before a function or `extern`
// variable declaration:
//
//   class KV_EXPORT TControl : public TComponent { ... };
//   KV_EXPORT std::string Trim(std::string_view s);
//   extern KV_EXPORT int gCount;
//
// A link error "undefined reference" (or "undefined symbol" at load time)
// for something another library defines means its declaration lacks it.
#pragma once

#define KV_EXPORT __attribute__((visibility("default")))
