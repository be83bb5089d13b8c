#pragma once

namespace qelvane::FitCheck {

int run();

} // namespace qelvane::FitCheck
