#pragma once
// The error of an operation that a class family declares but this class
// does not provide: a typed error the caller can catch, never an abort.

#include <stdexcept>
#include <string>

class EAbstractError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws EAbstractError naming the class and the operation.
[[noreturn]] inline void AbstractError(const std::string& p_classe, const char* p_operation) {
  throw EAbstractError(p_classe + ": abstract operation " + p_operation);
}
