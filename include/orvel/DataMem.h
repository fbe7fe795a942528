#ifndef ORVEL_DATAMEM_H
#define ORVEL_DATAMEM_H

namespace orv {

// An untyped value box; TypedValueContainer is its typed form. The receiver deletes boxes.
struct DataMem {
  virtual ~DataMem() {}
};

}  // namespace orv

#endif
