#pragma once
#include <string>

// An error of the consent service, with a code and a readable message.
struct FormError {
    int errorCode = 0;
    std::string message;
};
