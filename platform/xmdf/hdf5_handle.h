// Owning wrapper of one HDF5 id: the id is closed with its own close routine when the wrapper goes,
// so no early return of the XMDF layer leaks a file, group, dataset, dataspace, type or property list.
#pragma once

#include <hdf5.h>

#include <utility>

class Hdf5Handle {
 public:
  using Closer = herr_t (*)(hid_t);

  Hdf5Handle() = default;
  Hdf5Handle(hid_t id, Closer closer) : id_(id), closer_(closer) {}
  Hdf5Handle(const Hdf5Handle&) = delete;
  Hdf5Handle& operator=(const Hdf5Handle&) = delete;
  Hdf5Handle(Hdf5Handle&& other) noexcept
      : id_(std::exchange(other.id_, H5I_INVALID_HID)), closer_(other.closer_) {}
  Hdf5Handle& operator=(Hdf5Handle&& other) noexcept {
    if (this != &other) {
      close();
      id_ = std::exchange(other.id_, H5I_INVALID_HID);
      closer_ = other.closer_;
    }
    return *this;
  }
  ~Hdf5Handle() { close(); }

  hid_t get() const { return id_; }
  bool valid() const { return id_ >= 0; }
  // Closes now; the status of the close (0 when there was nothing to close).
  herr_t close() {
    herr_t status = 0;
    if (id_ >= 0 && closer_ != nullptr) status = closer_(id_);
    id_ = H5I_INVALID_HID;
    return status;
  }

 private:
  hid_t id_ = H5I_INVALID_HID;
  Closer closer_ = nullptr;
};

inline Hdf5Handle h5File(hid_t id) { return {id, H5Fclose}; }
inline Hdf5Handle h5Group(hid_t id) { return {id, H5Gclose}; }
inline Hdf5Handle h5Dataset(hid_t id) { return {id, H5Dclose}; }
inline Hdf5Handle h5Space(hid_t id) { return {id, H5Sclose}; }
inline Hdf5Handle h5Type(hid_t id) { return {id, H5Tclose}; }
inline Hdf5Handle h5Attribute(hid_t id) { return {id, H5Aclose}; }
inline Hdf5Handle h5Plist(hid_t id) { return {id, H5Pclose}; }
inline Hdf5Handle h5Object(hid_t id) { return {id, H5Oclose}; }
