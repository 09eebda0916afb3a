// The generators that exist, attached to the run's steps by kind letter.
#pragma once

#include <vector>

#include "transfer/run_steps.h"

namespace transfer {

void attachBuiltGenerators(std::vector<Step>& steps);

}  // namespace transfer
