#ifndef ORVEL_WITHPARAMETER_H
#define ORVEL_WITHPARAMETER_H

#include <string>
#include <vector>

namespace orv {

// The parameters a plug-in declares, for the host to show and fill in.
class WithParameter {
 public:
  struct Parameter {
    std::string name;
    std::string help;
    std::string defaultValue;
    bool mandatory;
  };

  virtual ~WithParameter() {}
  const std::vector<Parameter>& getParameters() const { return parameters; }

 protected:
  void addParameter(const std::string& name, const std::string& help,
                    const std::string& defaultValue = "", bool mandatory = true) {
    parameters.push_back({name, help, defaultValue, mandatory});
  }

 private:
  std::vector<Parameter> parameters;
};

}  // namespace orv

#endif
