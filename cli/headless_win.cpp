#include "cli/headless.h"

namespace cli {

void ChooseHeadlessPlatform() {}

} // namespace cli
