// The error every file operation of the writers raises: its text names the file and says why.
#pragma once

#include "sysio/ioerror.h"

namespace sitemap {

// `Cannot write "/path/file": <system reason>`, with the path and the errno value to ask for.
using FileError = sysio::IoError;

}  // namespace sitemap
