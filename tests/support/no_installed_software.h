#pragma once
// For the tests that run vescfg in the test's own process: none of the
// variables its detection looks at (RA, FD, IM, BGFAX) is set while the
// holder lives, so that it finds no BBS, mailer or fax software around and
// the settings start from the defaults alone.
#include <optional>

#include "tests/support/scoped_variable.h"

struct NoInstalledSoftware {
  ScopedVariable Ra{"RA", std::nullopt};
  ScopedVariable Fd{"FD", std::nullopt};
  ScopedVariable Im{"IM", std::nullopt};
  ScopedVariable Bgfax{"BGFAX", std::nullopt};
};
