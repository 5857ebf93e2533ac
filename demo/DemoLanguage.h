// The interface language files of the demo installation: one .Lng file per
// form class of the framework in MultiLanguage/CHS, CHT and ENG, with the
// forms' captions and hints and the message texts their code asks for.
#pragma once
#include <string>
#include <vector>

namespace kelm44 {

// Writes the three language folders below `folder` (which ends with a
// delimiter) and returns the files written. Raises kv::EInOutError when one
// cannot be written.
std::vector<std::string> WriteDemoLanguageFiles(const std::string& folder);

// The text of one language file ("CHS", "CHT" or "ENG") for a form class;
// empty for a class the demo has no texts for.
std::string DemoLanguageFile(const std::string& language, const std::string& className);

} // namespace kelm44
