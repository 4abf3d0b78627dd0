#pragma once

#include <string>

namespace varnelle::emulator {

// The emulated terminal's folder as the workstation and the transaction library expect a
// terminal's: "info.exe", "tr_files/trans.tri", and the file naming the port of the
// transaction library's link. Files already there keep what they hold.
void PrepareTerminalFolder(const std::string& folder);
void WritePortFile(const std::string& folder, int port);
std::string TransFilePath(const std::string& folder);

}  // namespace varnelle::emulator
