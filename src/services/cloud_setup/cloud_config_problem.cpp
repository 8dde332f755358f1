/*
 * Turns a configuration problem into an exception whose what() is built from the number of the
 * kind and the line, leaving out the subject and the found token.
 */
#include "services/cloud_setup/cloud_config_problem.h"

namespace pacelark::cloud_setup {
namespace {

std::string technicalForm(const CloudConfigProblem& problem)
{
    std::string text = "unusable cloud configuration (problem " + std::to_string(static_cast<int>(problem.kind));
    if (problem.line > 0)
        text += ", line " + std::to_string(problem.line);
    return text + ")";
}

}  // namespace

// The base class comes first in initialisation, so technicalForm reads the problem before it is
// moved into the member.
CloudConfigError::CloudConfigError(CloudConfigProblem problem)
    : std::runtime_error(technicalForm(problem)), problem_(std::move(problem))
{
}

}  // namespace pacelark::cloud_setup
