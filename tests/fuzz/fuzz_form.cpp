// Form descriptions: parsed, then read into a fresh form, creating what they name.
#include "FuzzTarget.h"
#include "kelm44/Exception.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

KV_FUZZ_TARGET(form) {
    kv::TFormObject tree;
    try {
        tree = kv::ParseFormDescription(kvfuzz::Text(data, size), "fuzz");
    } catch (const kv::Exception&) {
        return 0;
    }
    auto* form = kv::New<kv::TForm>(nullptr);
    try {
        kv::ReadComponent(*form, tree, "fuzz");
    } catch (const kv::Exception&) {
    }
    delete form;
    return 0;
}
