// The XMDF entry points over the HDF5 C library (layout and conventions in xmdf.h).
//
// Ids: a table maps our 32-bit ids to owned HDF5 ids (HDF5's own ids are 64-bit). Closing a file closes
// every group and dataset id opened in it first. HDF5's error stack printing is switched off once; every
// failure becomes a negative status.
#include "platform/xmdf/xmdf.h"

#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/os.h"
#include "platform/output_replace.h"
#include "platform/xmdf/hdf5_handle.h"

namespace {
// The files left by the ends of created files (see xftakeleftfiles).
std::vector<OsLeftFile>& leftFiles() {
  static std::vector<OsLeftFile> left;
  return left;
}

constexpr int kFail = -1;
constexpr int kOk = 0;
// "File Version" of the files we write.
constexpr float kWrittenFileVersion = 99.99f;
// Time-like arrays grow ten steps per chunk; Values and Active one step per chunk.
constexpr hsize_t kTimeChunk = 10;
// Folders nest only a few deep in result files; a deeper walk is a damaged or looping file.
constexpr int kMaxGroupDepth = 64;

enum class Kind { File, Group, Dataset };

struct Entry {
  Kind kind = Kind::Group;
  Hdf5Handle handle;
  std::int32_t file = 0;   // owning file id (0 for a file)
  bool isVector = false;   // Dataset: created as a vector dataset
  int level = 0;           // Dataset: gzip level of Values and Active (0: none)
  // File: each dataset path as listed (names marked UTF-8 in the run's form of names) and as the file
  // holds it, for every form a listing gave.
  std::map<std::string, std::string> listedPaths;
};

// A file created here: written under temporaryName, which takes finalName at a clean close; hold is its
// place on the run's list of unfinished outputs (see osOpenOutput).
struct Unfinished {
  std::string temporaryName;
  std::string finalName;
  int hold = 0;
};

// The open ids of the run: the module's one state object.
herr_t noteSystemFailure(hid_t stack, void*);

class IdTable {
 public:
  // HDF5's own end at the program's exit is left out: the ids still open are closed by this table's
  // destructor, and HDF5 1.10 keeps the id of a file whose close failed (its last write found no room)
  // pointing at freed memory, which its end would close again and crash on.
  IdTable() {
    H5dont_atexit();
    H5Eset_auto2(H5E_DEFAULT, noteSystemFailure, nullptr);
  }

  std::int32_t add(Entry entry) {
    if (next_ == std::numeric_limits<std::int32_t>::max()) return kFail;
    const std::int32_t id = next_++;
    entries_.emplace(id, std::move(entry));
    return id;
  }
  Entry* find(std::int32_t id, Kind kind) {
    auto it = entries_.find(id);
    return it == entries_.end() || it->second.kind != kind ? nullptr : &it->second;
  }
  // A group or a dataset group (both are HDF5 groups).
  Entry* findGroup(std::int32_t id) {
    auto it = entries_.find(id);
    return it == entries_.end() || it->second.kind == Kind::File ? nullptr : &it->second;
  }
  herr_t close(std::int32_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return kFail;
    herr_t status = it->second.handle.close();
    entries_.erase(it);
    return status;
  }
  // Closes the groups of a file, then the file. A file created here then takes its real name; one given
  // up (finish false) or not closed cleanly is removed.
  herr_t closeFile(std::int32_t fileId, bool finish = true) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.kind != Kind::File && it->second.file == fileId) {
        it->second.handle.close();
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    const herr_t status = close(fileId);
    auto it = unfinished_.find(fileId);
    if (it == unfinished_.end()) return status;
    const Unfinished u = std::move(it->second);
    unfinished_.erase(it);
    osLetGoUnfinished(u.hold);
    return osFinishTemporary(u.temporaryName, u.finalName, finish && status >= 0, leftFiles()) ? status : kFail;
  }
  // The file of id is written under a temporary name until closeFile.
  void awaitClose(std::int32_t id, Unfinished u) { unfinished_[id] = std::move(u); }
  int closeAll() {
    std::vector<std::int32_t> files;
    for (auto& [id, entry] : entries_)
      if (entry.kind == Kind::File) files.push_back(id);
    const int count = static_cast<int>(entries_.size());
    for (std::int32_t f : files) closeFile(f);
    entries_.clear();
    return count;
  }

 private:
  std::map<std::int32_t, Entry> entries_;
  std::map<std::int32_t, Unfinished> unfinished_;
  std::int32_t next_ = 1;
};

IdTable& ids() {
  static IdTable table;
  return table;
}

// Why the last failing entry point failed, where a status alone would leave the user guessing.
std::string& failureCause() {
  static std::string cause;
  return cause;
}

// The system's failure behind the last failing entry point (see xflastsystemfailure).
OsFailure& systemFailure() {
  static OsFailure failure;
  return failure;
}

// HDF5's call on a failing API function (in place of printing its error stack). Its file drivers keep
// the system's reason of a failed read, write or truncate only as "errno = <n>" in their message; the
// first one found is kept.
herr_t noteErrno(unsigned, const H5E_error2_t* error, void*) {
  const char* at = error && error->desc ? std::strstr(error->desc, "errno = ") : nullptr;
  if (at == nullptr || systemFailure().error != 0) return 0;
  const int number = std::atoi(at + 8);
  if (number > 0) systemFailure() = osFailureOf(number);
  return 0;
}

herr_t noteSystemFailure(hid_t stack, void*) {
  H5Ewalk2(stack, H5E_WALK_DOWNWARD, noteErrno, nullptr);
  return 0;
}

// A failure with its cause recorded.
int failWith(std::string cause) {
  failureCause() = std::move(cause);
  return kFail;
}

// How many entry points are running (they call one another).
int& entryDepth() {
  static int depth = 0;
  return depth;
}

// Runs an entry point's body; an allocation failure becomes a failure status. The outermost call
// clears the cause of an earlier failure.
template <typename Body>
int guarded(Body body) {
  ids();  // error printing off before the first HDF5 call
  if (entryDepth() == 0) {
    failureCause().clear();
    systemFailure() = OsFailure{};
  }
  struct Nest {
    Nest() { ++entryDepth(); }
    ~Nest() { --entryDepth(); }
  } nest;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return failWith("not enough memory");
  } catch (const std::length_error&) {
    return failWith("not enough memory");
  }
}

// ---- Small HDF5 helpers ----------------------------------------------------------------------------

// A name inside the file without leading "/": HDF5 takes "a/b" relative to the location given.
std::string relativePath(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return std::string(path);
}

bool hasLink(hid_t location, const std::string& name) {
  return !name.empty() && H5Lexists(location, name.c_str(), H5P_DEFAULT) > 0;
}

Hdf5Handle openDataset(hid_t group, const char* name) {
  if (H5Lexists(group, name, H5P_DEFAULT) <= 0) return {};
  return h5Dataset(H5Dopen2(group, name, H5P_DEFAULT));
}

// Dimensions of a simple dataspace (empty for a failure or a scalar space).
std::vector<hsize_t> extentOf(hid_t dataset) {
  Hdf5Handle space = h5Space(H5Dget_space(dataset));
  if (!space.valid()) return {};
  const int rank = H5Sget_simple_extent_ndims(space.get());
  if (rank <= 0) return {};
  std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
  if (H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) != rank) return {};
  return dims;
}

bool fitsInt32(hsize_t n) { return n <= static_cast<hsize_t>(std::numeric_limits<std::int32_t>::max()); }

// A fixed or variable-length string read from an attribute (isAttribute) or a dataset: the first
// element, cut at its first NUL. Nothing when it is not a string.
std::optional<std::string> readText(hid_t object, bool isAttribute) {
  Hdf5Handle type = h5Type(isAttribute ? H5Aget_type(object) : H5Dget_type(object));
  if (!type.valid() || H5Tget_class(type.get()) != H5T_STRING) return std::nullopt;
  Hdf5Handle space = h5Space(isAttribute ? H5Aget_space(object) : H5Dget_space(object));
  const hssize_t count = space.valid() ? H5Sget_simple_extent_npoints(space.get()) : -1;
  if (count < 1 || count > 1024) return std::nullopt;
  const auto n = static_cast<std::size_t>(count);
  auto read = [&](hid_t memType, void* buffer) {
    return isAttribute ? H5Aread(object, memType, buffer)
                       : H5Dread(object, memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
  };
  std::string text;
  const htri_t variable = H5Tis_variable_str(type.get());
  if (variable < 0) return std::nullopt;
  if (variable > 0) {
    Hdf5Handle memType = h5Type(H5Tcopy(H5T_C_S1));
    if (!memType.valid() || H5Tset_size(memType.get(), H5T_VARIABLE) < 0) return std::nullopt;
    std::vector<char*> strings(n, nullptr);
    if (read(memType.get(), strings.data()) < 0) return std::nullopt;
    if (strings[0] != nullptr) text = strings[0];
#if H5_VERSION_GE(1, 12, 0)
    H5Treclaim(memType.get(), space.get(), H5P_DEFAULT, strings.data());
#else
    H5Dvlen_reclaim(memType.get(), space.get(), H5P_DEFAULT, strings.data());
#endif
  } else {
    const std::size_t size = H5Tget_size(type.get());
    if (size == 0 || size > 65536) return std::nullopt;
    Hdf5Handle memType = h5Type(H5Tcopy(H5T_C_S1));
    // Null-padded in memory whatever the file says, so no byte of a full-length text is lost.
    if (!memType.valid() || H5Tset_size(memType.get(), size) < 0 ||
        H5Tset_strpad(memType.get(), H5T_STR_NULLPAD) < 0)
      return std::nullopt;
    std::vector<char> buffer(size * n, '\0');
    if (read(memType.get(), buffer.data()) < 0) return std::nullopt;
    text.assign(buffer.data(), size);
  }
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

std::optional<std::string> readTextAttribute(hid_t object, const char* name) {
  if (H5Aexists(object, name) <= 0) return std::nullopt;
  Hdf5Handle attr = h5Attribute(H5Aopen(object, name, H5P_DEFAULT));
  if (!attr.valid()) return std::nullopt;
  return readText(attr.get(), true);
}

// A null-terminated fixed string type holding text.
Hdf5Handle textType(std::string_view text) {
  Hdf5Handle type = h5Type(H5Tcopy(H5T_C_S1));
  if (!type.valid() || H5Tset_size(type.get(), text.size() + 1) < 0 ||
      H5Tset_strpad(type.get(), H5T_STR_NULLTERM) < 0)
    return {};
  return type;
}

// Attributes are 1-element arrays, as the files of hydraulic engines hold them.
bool writeTextAttribute(hid_t object, const char* name, std::string_view text) {
  Hdf5Handle type = textType(text);
  const hsize_t one = 1;
  Hdf5Handle space = h5Space(H5Screate_simple(1, &one, nullptr));
  if (!type.valid() || !space.valid()) return false;
  Hdf5Handle attr = h5Attribute(H5Acreate2(object, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
  const std::string value(text);
  return attr.valid() && H5Awrite(attr.get(), type.get(), value.c_str()) >= 0;
}

template <typename T>
bool writeNumberAttribute(hid_t object, const char* name, hid_t fileType, hid_t memType, T value) {
  const hsize_t one = 1;
  Hdf5Handle space = h5Space(H5Screate_simple(1, &one, nullptr));
  if (!space.valid()) return false;
  Hdf5Handle attr = h5Attribute(H5Acreate2(object, name, fileType, space.get(), H5P_DEFAULT, H5P_DEFAULT));
  return attr.valid() && H5Awrite(attr.get(), memType, &value) >= 0;
}

// Objects we create carry no modification times, so that the same results give the same file bytes.
Hdf5Handle untimedCreation(hid_t plistClass) {
  Hdf5Handle plist = h5Plist(H5Pcreate(plistClass));
  if (!plist.valid() || H5Pset_obj_track_times(plist.get(), false) < 0) return {};
  return plist;
}

Hdf5Handle createGroup(hid_t parent, const std::string& name) {
  Hdf5Handle gcpl = untimedCreation(H5P_GROUP_CREATE);
  if (!gcpl.valid()) return {};
  return h5Group(H5Gcreate2(parent, name.c_str(), H5P_DEFAULT, gcpl.get(), H5P_DEFAULT));
}

// ---- Dataset groups and the catalogue -----------------------------------------------------------------

enum class GroupClass { Folder, Scalar, Vector };

GroupClass classify(hid_t group) {
  if (auto type = readTextAttribute(group, "Grouptype")) {
    if (*type == "DATASET SCALAR") return GroupClass::Scalar;
    if (*type == "DATASET VECTOR") return GroupClass::Vector;
  }
  // Some writers omit Grouptype: a group holding the four arrays of a dataset is one.
  for (const char* name : {"Times", "Values", "Mins", "Maxs"})
    if (H5Lexists(group, name, H5P_DEFAULT) <= 0) return GroupClass::Folder;
  Hdf5Handle values = openDataset(group, "Values");
  const std::vector<hsize_t> dims = values.valid() ? extentOf(values.get()) : std::vector<hsize_t>{};
  return dims.size() == 3 && dims[2] == 2 ? GroupClass::Vector : GroupClass::Scalar;
}

// A link's name as the file holds it, and whether the file marks it as UTF-8 (the character set of the
// link, as h5py sets it for a name beyond ASCII); other names are bytes of no declared encoding.
struct LinkName {
  std::string bytes;
  bool utf8 = false;
};
using LinkTrail = std::vector<LinkName>;

struct Catalogue {
  std::vector<LinkTrail> scalar;
  std::vector<LinkTrail> vector;
};

// Names of the hard links of a group in increasing name order; nothing when the group cannot be read.
std::optional<std::vector<LinkName>> childNames(hid_t group) {
  std::vector<LinkName> names;
  auto collect = [](hid_t, const char* name, const H5L_info_t* info, void* data) -> herr_t {
    if (info->type == H5L_TYPE_HARD)
      static_cast<std::vector<LinkName>*>(data)->push_back({name, info->cset == H5T_CSET_UTF8});
    return 0;
  };
  hsize_t index = 0;
  if (H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, &index, collect, &names) < 0) return std::nullopt;
  return names;
}

// What tells one object of a file from another however it is reached: the file number and the
// object's address (its token from HDF5 1.12 on).
std::optional<std::string> objectKey(hid_t object) {
#if H5_VERSION_GE(1, 12, 0)
  H5O_info2_t info;
  if (H5Oget_info3(object, &info, H5O_INFO_BASIC) < 0) return std::nullopt;
  std::string key(reinterpret_cast<const char*>(&info.token), sizeof info.token);
#else
  H5O_info_t info;
  if (H5Oget_info2(object, &info, H5O_INFO_BASIC) < 0) return std::nullopt;
  std::string key(reinterpret_cast<const char*>(&info.addr), sizeof info.addr);
#endif
  key.append(reinterpret_cast<const char*>(&info.fileno), sizeof info.fileno);
  return key;
}

std::string quotedPath(const std::string& path) { return "\"" + (path.empty() ? std::string("/") : path) + "\""; }

// The groups from the root down to the one being walked, to see a link that leads back up.
struct Ancestor {
  std::string key;
  std::string path;
};

// Depth-first, children in name order; a dataset group is listed and not entered. A group that is
// one of its own ancestors (a link cycle) or nesting beyond kMaxGroupDepth ends the walk with the cause.
bool walk(hid_t group, const std::string& prefix, const LinkTrail& trail, int depth, Catalogue& found,
          std::vector<Ancestor>& above) {
  if (depth > kMaxGroupDepth) {
    failureCause() = "groups nest more than " + std::to_string(kMaxGroupDepth) + " deep at " + quotedPath(prefix);
    return false;
  }
  const auto names = childNames(group);
  if (!names) {
    failureCause() = "the group " + quotedPath(prefix) + " cannot be read";
    return false;
  }
  for (const LinkName& link : *names) {
    const std::string& name = link.bytes;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    LinkTrail here = trail;
    here.push_back(link);
    Hdf5Handle object = h5Object(H5Oopen(group, name.c_str(), H5P_DEFAULT));
    if (!object.valid()) {
      failureCause() = "the object " + quotedPath(path) + " cannot be opened";
      return false;
    }
    if (H5Iget_type(object.get()) != H5I_GROUP) continue;
    switch (classify(object.get())) {
      case GroupClass::Scalar: found.scalar.push_back(std::move(here)); break;
      case GroupClass::Vector: found.vector.push_back(std::move(here)); break;
      case GroupClass::Folder: {
        auto key = objectKey(object.get());
        if (!key) {
          failureCause() = "the group " + quotedPath(path) + " cannot be read";
          return false;
        }
        for (const Ancestor& a : above) {
          if (a.key == *key) {
            failureCause() = "the group " + quotedPath(path) + " is a link back to " + quotedPath(a.path) +
                             ", a group that holds it: a link cycle";
            return false;
          }
        }
        above.push_back({std::move(*key), path});
        const bool ok = walk(object.get(), path, here, depth + 1, found, above);
        above.pop_back();
        if (!ok) return false;
        break;
      }
    }
  }
  return true;
}

std::optional<Catalogue> catalogue(std::int32_t fileId) {
  Entry* file = ids().find(fileId, Kind::File);
  if (file == nullptr) return std::nullopt;
  Catalogue found;
  auto root = objectKey(file->handle.get());
  if (!root) return std::nullopt;
  std::vector<Ancestor> above{{std::move(*root), ""}};
  if (!walk(file->handle.get(), "", {}, 0, found, above)) return std::nullopt;
  return found;
}

std::string filePathOf(const LinkTrail& trail) {
  std::string path;
  for (const LinkName& link : trail) path += (path.empty() ? "" : "/") + link.bytes;
  return path;
}

// The dataset paths of one kind as listed: a name the file marks as UTF-8 as its letters in the form of
// the run's names (osNameOfText; Linux: its bytes), others as their bytes. Each is noted for the file, so
// that the path listed opens its group. Paths of the file that would list alike (a name marked UTF-8
// beside one of the same letters in code-page bytes) are each listed by their bytes.
std::vector<std::string> listedPaths(std::int32_t fileId, const Catalogue& found, bool vector) {
  // The form of the run's names settles before the first path is made, so that no listing mixes two.
  for (const auto* trails : {&found.scalar, &found.vector})
    for (const LinkTrail& trail : *trails)
      for (const LinkName& link : trail)
        if (link.utf8 && !osTextFitsNameForm(link.bytes, kOsTextUtf8)) osNameOfText(link.bytes, kOsTextUtf8);
  auto lettersOf = [](const LinkTrail& trail) {
    std::string path;
    for (const LinkName& link : trail)
      path += (path.empty() ? "" : "/") + (link.utf8 ? osNameOfText(link.bytes, kOsTextUtf8) : link.bytes);
    return path;
  };
  std::map<std::string, std::set<std::string>> heldAs;
  for (const auto* trails : {&found.scalar, &found.vector})
    for (const LinkTrail& trail : *trails) heldAs[lettersOf(trail)].insert(filePathOf(trail));
  Entry* file = ids().find(fileId, Kind::File);
  std::vector<std::string> listed;
  for (const LinkTrail& trail : vector ? found.vector : found.scalar) {
    const std::string held = filePathOf(trail);
    std::string path = lettersOf(trail);
    if (heldAs[path].size() > 1) path = held;
    file->listedPaths[path] = held;
    listed.push_back(std::move(path));
  }
  return listed;
}

int datasetsInfo(std::int32_t fileId, bool vector, std::int32_t& nDatasets, std::int32_t& maxPathLength) {
  return guarded([&] {
    auto found = catalogue(fileId);
    if (!found) return kFail;
    const std::vector<std::string> paths = listedPaths(fileId, *found, vector);
    std::size_t longest = 0;
    for (const auto& p : paths) longest = std::max(longest, p.size() + 1);
    if (!fitsInt32(paths.size()) || !fitsInt32(longest)) return kFail;
    nDatasets = static_cast<std::int32_t>(paths.size());
    maxPathLength = static_cast<std::int32_t>(longest);
    return kOk;
  });
}

int datasetPaths(std::int32_t fileId, bool vector, std::int32_t nDatasets, std::int32_t maxPathLength,
                 std::span<char> buffer) {
  return guarded([&] {
    auto found = catalogue(fileId);
    if (!found || nDatasets < 0 || maxPathLength < 0) return kFail;
    const std::vector<std::string> paths = listedPaths(fileId, *found, vector);
    if (static_cast<std::size_t>(nDatasets) != paths.size()) return kFail;
    const std::size_t slot = static_cast<std::size_t>(maxPathLength);
    if (nDatasets > 0 && buffer.size() / static_cast<std::size_t>(nDatasets) < slot) return kFail;
    for (const auto& p : paths)
      if (p.size() + 1 > slot) return kFail;
    std::fill_n(buffer.begin(), slot * paths.size(), '\0');
    for (std::size_t k = 0; k < paths.size(); ++k)
      std::memcpy(buffer.data() + k * slot, paths[k].data(), paths[k].size());
    return kOk;
  });
}

// ---- Reading one step ----------------------------------------------------------------------------------

// "(2, 12)": the dimensions of an array as the causes of failures write them.
std::string shapeText(const std::vector<hsize_t>& dims) {
  std::string t = "(";
  for (std::size_t k = 0; k < dims.size(); ++k) t += (k ? ", " : "") + std::to_string(dims[k]);
  return t + ")";
}

// What the numbers of an array or attribute are stored as, when they are no numbers: "text", ...; empty
// for integers and reals.
std::string notNumbers(hid_t type) {
  switch (H5Tget_class(type)) {
    case H5T_INTEGER:
    case H5T_FLOAT:
      return {};
    case H5T_STRING:
      return "text";
    case H5T_COMPOUND:
      return "compound records";
    case H5T_ARRAY:
      return "arrays";
    case H5T_ENUM:
      return "enumerated values";
    case H5T_VLEN:
      return "variable-length sequences";
    case H5T_REFERENCE:
      return "references";
    default:
      return "values of another kind";
  }
}

// Reads row step (1-based) of a (nT, n[, 2]) array into buffer as memType: rank and the sizes after the
// first must be exactly those given, and a row must stand there for step and for every time of the
// group's Times array. A failure records what is wrong with the array.
int readStep(hid_t group, const char* name, std::int32_t step, const std::vector<hsize_t>& rowShape,
             hid_t memType, void* buffer) {
  const std::string array = std::string("its ") + name + " array";
  Hdf5Handle data = openDataset(group, name);
  if (!data.valid()) return failWith(H5Lexists(group, name, H5P_DEFAULT) > 0 ? array + " cannot be opened"
                                                                             : std::string("it has no ") + name + " array");
  Hdf5Handle type = h5Type(H5Dget_type(data.get()));
  if (type.valid()) {
    const std::string stored = notNumbers(type.get());
    if (!stored.empty()) return failWith(array + " holds " + stored + ", numbers expected");
  }
  const std::vector<hsize_t> dims = extentOf(data.get());
  // The rows expected: one per time of the Times array (the step asked for where that cannot be read).
  Hdf5Handle times = openDataset(group, "Times");
  const std::vector<hsize_t> timeDims = times.valid() ? extentOf(times.get()) : std::vector<hsize_t>{};
  std::vector<hsize_t> expected{timeDims.size() == 1 ? timeDims[0] : static_cast<hsize_t>(std::max(step, 1))};
  expected.insert(expected.end(), rowShape.begin(), rowShape.end());
  const bool rowsFit = dims.size() == expected.size() && std::equal(rowShape.begin(), rowShape.end(), dims.begin() + 1);
  if (!rowsFit || (timeDims.size() == 1 && dims[0] < timeDims[0]))
    return failWith(array + " has the shape " + (dims.empty() ? std::string("()") : shapeText(dims)) + ", " +
                    shapeText(expected) + " expected");
  if (step < 1 || static_cast<hsize_t>(step) > dims[0])
    return failWith(array + " holds " + std::to_string(dims[0]) + " time steps, time step " + std::to_string(step) +
                    " asked for");
  std::vector<hsize_t> start(dims.size(), 0), count(dims);
  start[0] = static_cast<hsize_t>(step - 1);
  count[0] = 1;
  Hdf5Handle fileSpace = h5Space(H5Dget_space(data.get()));
  Hdf5Handle memSpace = h5Space(H5Screate_simple(static_cast<int>(count.size()), count.data(), nullptr));
  if (!fileSpace.valid() || !memSpace.valid() ||
      H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr) < 0)
    return kFail;
  if (H5Dread(data.get(), memType, memSpace.get(), fileSpace.get(), H5P_DEFAULT, buffer) < 0)
    return failWith(array + " cannot be read at time step " + std::to_string(step));
  return kOk;
}

// The dimensions of an array of a dataset group; nothing when the group or the array is missing.
std::optional<std::vector<hsize_t>> arrayShape(std::int32_t groupId, const char* name) {
  Entry* group = ids().findGroup(groupId);
  if (group == nullptr) return std::nullopt;
  Hdf5Handle data = openDataset(group->handle.get(), name);
  if (!data.valid()) return std::nullopt;
  std::vector<hsize_t> dims = extentOf(data.get());
  if (dims.empty()) return std::nullopt;
  return dims;
}

// ---- Writing -------------------------------------------------------------------------------------------

// An extendible (0, rowShape...) array chunked by chunkRows rows, compressed when level > 0.
Hdf5Handle createGrowing(hid_t group, const char* name, hid_t type, const std::vector<hsize_t>& rowShape,
                         hsize_t chunkRows, int level) {
  std::vector<hsize_t> dims{0}, maxDims{H5S_UNLIMITED}, chunk{chunkRows};
  for (hsize_t n : rowShape) {
    dims.push_back(n);
    maxDims.push_back(n);
    chunk.push_back(n);
  }
  Hdf5Handle space = h5Space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), maxDims.data()));
  Hdf5Handle dcpl = untimedCreation(H5P_DATASET_CREATE);
  if (!space.valid() || !dcpl.valid() ||
      H5Pset_chunk(dcpl.get(), static_cast<int>(chunk.size()), chunk.data()) < 0)
    return {};
  if (level > 0 && (H5Zfilter_avail(H5Z_FILTER_DEFLATE) <= 0 ||
                    H5Pset_deflate(dcpl.get(), static_cast<unsigned>(std::min(level, 9))) < 0))
    return {};
  return h5Dataset(H5Dcreate2(group, name, type, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
}

// Appends one row to an array whose rows hold rowShape (checked) and writes data there.
bool appendRow(hid_t data, const std::vector<hsize_t>& rowShape, hid_t memType, const void* buffer) {
  std::vector<hsize_t> dims = extentOf(data);
  if (dims.size() != rowShape.size() + 1 || !std::equal(rowShape.begin(), rowShape.end(), dims.begin() + 1))
    return false;
  std::vector<hsize_t> start(dims.size(), 0), count(dims);
  start[0] = dims[0];
  count[0] = 1;
  dims[0] += 1;
  if (H5Dset_extent(data, dims.data()) < 0) return false;
  Hdf5Handle fileSpace = h5Space(H5Dget_space(data));
  Hdf5Handle memSpace = h5Space(H5Screate_simple(static_cast<int>(count.size()), count.data(), nullptr));
  if (!fileSpace.valid() || !memSpace.valid() ||
      H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr) < 0)
    return false;
  return H5Dwrite(data, memType, memSpace.get(), fileSpace.get(), H5P_DEFAULT, buffer) >= 0;
}

int createDataset(std::int32_t groupId, std::string_view name, std::string_view units, std::string_view timeUnits,
                  std::int32_t compression, std::int32_t& datasetId, bool vector) {
  return guarded([&] {
    Entry* parent = ids().findGroup(groupId);
    const std::string groupName(name);
    if (parent == nullptr || groupName.empty() || groupName.find('/') != std::string::npos ||
        hasLink(parent->handle.get(), groupName))
      return kFail;
    const hid_t where = parent->handle.get();
    Hdf5Handle group = createGroup(where, groupName);
    if (!group.valid()) return kFail;
    const hid_t g = group.get();
    const std::int32_t zero = 0, level = compression > 0 ? compression : -1;
    bool ok = writeTextAttribute(g, "Grouptype", vector ? "DATASET VECTOR" : "DATASET SCALAR") &&
              writeNumberAttribute(g, "Data Type", H5T_STD_I32LE, H5T_NATIVE_INT32, zero) &&
              writeTextAttribute(g, "TimeUnits", timeUnits) && writeTextAttribute(g, "DatasetUnits", units) &&
              writeNumberAttribute(g, "DatasetCompression", H5T_STD_I32LE, H5T_NATIVE_INT32, level);
    for (const char* array : {"Times", "Mins", "Maxs"}) {
      if (!ok) break;
      const hid_t type = std::strcmp(array, "Times") == 0 ? H5T_IEEE_F64LE : H5T_IEEE_F32LE;
      ok = createGrowing(g, array, type, {}, kTimeChunk, 0).valid();
    }
    if (!ok) {
      group.close();
      H5Ldelete(where, groupName.c_str(), H5P_DEFAULT);
      return kFail;
    }
    const int gzipLevel = compression > 0 ? compression : 0;
    const std::int32_t id = ids().add(Entry{Kind::Dataset, std::move(group), parent->file, vector, gzipLevel, {}});
    if (id < 0) return kFail;
    datasetId = id;
    return kOk;
  });
}

int writeTimestep(std::int32_t datasetId, double time, std::int32_t nValues, std::int32_t nComponents,
                  std::span<const float> values, bool vector) {
  return guarded([&] {
    Entry* dataset = ids().find(datasetId, Kind::Dataset);
    if (dataset == nullptr || dataset->isVector != vector || nValues < 1 || nComponents != (vector ? 2 : 1))
      return kFail;
    const std::size_t n = static_cast<std::size_t>(nValues);
    if (values.size() / static_cast<std::size_t>(nComponents) < n) return kFail;
    const hid_t g = dataset->handle.get();
    std::vector<hsize_t> rowShape{n};
    if (vector) rowShape.push_back(2);
    Hdf5Handle data = openDataset(g, "Values");
    if (!data.valid()) data = createGrowing(g, "Values", H5T_IEEE_F32LE, rowShape, 1, dataset->level);
    Hdf5Handle times = openDataset(g, "Times"), mins = openDataset(g, "Mins"), maxs = openDataset(g, "Maxs");
    if (!data.valid() || !times.valid() || !mins.valid() || !maxs.valid()) return kFail;
    // Values and Times keep the same number of rows: a step whose values cannot go in is not begun.
    const std::vector<hsize_t> valueDims = extentOf(data.get()), timeDims = extentOf(times.get());
    if (valueDims.empty() || timeDims.size() != 1 || valueDims[0] != timeDims[0]) return kFail;
    // Mins and Maxs of the step (of the magnitudes for a vector); values that are not numbers are passed
    // over, and a step of nothing but those has NaN for both.
    float low = std::numeric_limits<float>::quiet_NaN(), high = low;
    for (std::size_t i = 0; i < n; ++i) {
      float v = values[i];
      if (vector) {
        const double x = values[2 * i], y = values[2 * i + 1];
        v = static_cast<float>(std::sqrt(x * x + y * y));
      }
      if (std::isnan(v)) continue;
      if (std::isnan(low) || v < low) low = v;
      if (std::isnan(high) || v > high) high = v;
    }
    const bool ok = appendRow(data.get(), rowShape, H5T_NATIVE_FLOAT, values.data()) &&
                    appendRow(times.get(), {}, H5T_NATIVE_DOUBLE, &time) &&
                    appendRow(mins.get(), {}, H5T_NATIVE_FLOAT, &low) &&
                    appendRow(maxs.get(), {}, H5T_NATIVE_FLOAT, &high);
    return ok ? kOk : kFail;
  });
}

}  // namespace

// ---- Files ---------------------------------------------------------------------------------------------

int xfopenfile_f(std::string_view fileName, bool readOnly, std::int32_t& fileId) {
  return guarded([&] {
    const std::string name = osPath(fileName);
    if (name.empty()) return kFail;
    Hdf5Handle file = h5File(H5Fopen(osHdf5Name(name).c_str(), readOnly ? H5F_ACC_RDONLY : H5F_ACC_RDWR, H5P_DEFAULT));
    if (!file.valid()) return kFail;
    Hdf5Handle type = openDataset(file.get(), "File Type");
    if (!type.valid()) return failWith("it has no \"File Type\" dataset");
    auto text = readText(type.get(), false);
    if (!text || *text != "Xmdf") return failWith("its \"File Type\" dataset does not hold \"Xmdf\"");
    type.close();
    const std::int32_t id = ids().add(Entry{Kind::File, std::move(file), 0, false, 0, {}});
    if (id < 0) return kFail;
    fileId = id;
    return kOk;
  });
}

int xfcreatefile_f(std::string_view fileName, std::int32_t& fileId, bool overwrite) {
  return guarded([&] {
    const std::string name = osOutputPath(fileName);
    if (name.empty() || (!overwrite && osExists(name))) return kFail;
    // Written under a temporary name, which takes the real one at xfclosefile_f: a run ended part-way
    // leaves an earlier file of that name as it was.
    std::string temporary, target;
    std::FILE* made = osOpenOutput(name, temporary, target);
    if (made == nullptr) {
      systemFailure() = osLastFailure();
      return kFail;
    }
    std::fclose(made);
    // Removes the temporary file after the handle below is closed, unless the file was handed out.
    struct RemoveUnlessKept {
      std::string name;
      ~RemoveUnlessKept() {
        if (name.empty()) return;
        const std::vector<OsLeftFile> left = osRemoveTemporary(name);
        leftFiles().insert(leftFiles().end(), left.begin(), left.end());
      }
    } removal{temporary};
    const std::string createdAs = temporary.empty() ? name : temporary;
    Hdf5Handle file = h5File(H5Fcreate(osHdf5Name(createdAs).c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    if (!file.valid()) return kFail;
    const hsize_t one = 1;
    Hdf5Handle space = h5Space(H5Screate_simple(1, &one, nullptr));
    Hdf5Handle dcpl = untimedCreation(H5P_DATASET_CREATE);
    Hdf5Handle type = textType("Xmdf");
    if (!space.valid() || !dcpl.valid() || !type.valid()) return kFail;
    Hdf5Handle fileType = h5Dataset(
        H5Dcreate2(file.get(), "File Type", type.get(), space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
    Hdf5Handle version = h5Dataset(
        H5Dcreate2(file.get(), "File Version", H5T_IEEE_F32LE, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
    const float written = kWrittenFileVersion;
    if (!fileType.valid() || !version.valid() ||
        H5Dwrite(fileType.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, "Xmdf") < 0 ||
        H5Dwrite(version.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &written) < 0)
      return kFail;
    const std::int32_t id = ids().add(Entry{Kind::File, std::move(file), 0, false, 0, {}});
    if (id < 0) return kFail;
    if (!temporary.empty()) {
      ids().awaitClose(id, Unfinished{temporary, target, osHoldUnfinished([id] { ids().closeFile(id, false); })});
      removal.name.clear();
    }
    fileId = id;
    return kOk;
  });
}

int xfclosefile_f(std::int32_t fileId) {
  return guarded([&] {
    if (ids().find(fileId, Kind::File) == nullptr) return kFail;
    return ids().closeFile(fileId) < 0 ? kFail : kOk;
  });
}

int xfgetlibraryversionfile_f(std::int32_t fileId, float& version) {
  return guarded([&] {
    Entry* file = ids().find(fileId, Kind::File);
    if (file == nullptr) return kFail;
    Hdf5Handle data = openDataset(file->handle.get(), "File Version");
    if (!data.valid()) return failWith("it has no \"File Version\" dataset");
    Hdf5Handle type = h5Type(H5Dget_type(data.get()));
    const std::string stored = type.valid() ? notNumbers(type.get()) : std::string();
    if (!stored.empty()) return failWith("its \"File Version\" dataset holds " + stored + ", a number expected");
    Hdf5Handle space = h5Space(H5Dget_space(data.get()));
    const hssize_t count = space.valid() ? H5Sget_simple_extent_npoints(space.get()) : -1;
    if (count != 1)
      return failWith("its \"File Version\" dataset holds " + std::to_string(count < 0 ? 0 : count) +
                      " values, one expected");
    float value = 0.0f;
    if (H5Dread(data.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &value) < 0)
      return failWith("its \"File Version\" dataset cannot be read");
    version = value;
    return kOk;
  });
}

// ---- Catalogue -----------------------------------------------------------------------------------------

int xfgetscalardatasetsinfo_f(std::int32_t fileId, std::int32_t& nDatasets, std::int32_t& maxPathLength) {
  return datasetsInfo(fileId, false, nDatasets, maxPathLength);
}
int xfgetvectordatasetsinfo_f(std::int32_t fileId, std::int32_t& nDatasets, std::int32_t& maxPathLength) {
  return datasetsInfo(fileId, true, nDatasets, maxPathLength);
}
int xfgetscalardatasetpaths_f(std::int32_t fileId, std::int32_t nDatasets, std::int32_t maxPathLength,
                              std::span<char> paths) {
  return datasetPaths(fileId, false, nDatasets, maxPathLength, paths);
}
int xfgetvectordatasetpaths_f(std::int32_t fileId, std::int32_t nDatasets, std::int32_t maxPathLength,
                              std::span<char> paths) {
  return datasetPaths(fileId, true, nDatasets, maxPathLength, paths);
}

int xfnamesfitnameform_f(std::int32_t fileId, bool& fits) {
  return guarded([&] {
    auto found = catalogue(fileId);
    if (!found) return kFail;
    fits = true;
    for (const auto* trails : {&found->scalar, &found->vector})
      for (const LinkTrail& trail : *trails)
        for (const LinkName& link : trail)
          if (link.utf8 && !osTextFitsNameForm(link.bytes, kOsTextUtf8)) fits = false;
    return kOk;
  });
}

// ---- Groups --------------------------------------------------------------------------------------------

int xfopengroup_f(std::int32_t fileId, std::string_view path, std::int32_t& groupId) {
  return guarded([&] {
    Entry* file = ids().find(fileId, Kind::File);
    if (file == nullptr) return kFail;
    std::string name = relativePath(path);
    // A path as the catalogue listed it leads to the group it was listed for.
    if (auto listed = file->listedPaths.find(name); listed != file->listedPaths.end()) name = listed->second;
    if (!hasLink(file->handle.get(), name)) return kFail;
    Hdf5Handle object = h5Object(H5Oopen(file->handle.get(), name.c_str(), H5P_DEFAULT));
    if (!object.valid() || H5Iget_type(object.get()) != H5I_GROUP) return kFail;
    Hdf5Handle group = h5Group(H5Gopen2(file->handle.get(), name.c_str(), H5P_DEFAULT));
    if (!group.valid()) return kFail;
    const bool vector = classify(group.get()) == GroupClass::Vector;
    const std::int32_t id = ids().add(Entry{Kind::Group, std::move(group), fileId, vector, 0, {}});
    if (id < 0) return kFail;
    groupId = id;
    return kOk;
  });
}

int xfclosegroup_f(std::int32_t groupId) {
  return guarded([&] {
    if (ids().findGroup(groupId) == nullptr) return kFail;
    return ids().close(groupId) < 0 ? kFail : kOk;
  });
}

// ---- Reading -------------------------------------------------------------------------------------------

int xfgetdatasetnumvals_f(std::int32_t groupId, std::int32_t& nValues) {
  return guarded([&] {
    if (ids().findGroup(groupId) == nullptr) return kFail;
    auto dims = arrayShape(groupId, "Values");
    if (!dims) return failWith("it holds no readable Values array");
    if (dims->size() < 2 || dims->size() > 3 || (dims->size() == 3 && (*dims)[2] != 2) || !fitsInt32((*dims)[1]))
      return failWith("its Values array is neither (time steps, values) nor (time steps, values, 2)");
    nValues = static_cast<std::int32_t>((*dims)[1]);
    return kOk;
  });
}

int xfgetdatasetnumactive_f(std::int32_t groupId, std::int32_t& nActive) {
  return guarded([&] {
    Entry* group = ids().findGroup(groupId);
    if (group == nullptr) return kFail;
    if (H5Lexists(group->handle.get(), "Active", H5P_DEFAULT) <= 0) {
      nActive = 0;
      return kOk;
    }
    auto dims = arrayShape(groupId, "Active");
    if (!dims || dims->size() != 2 || !fitsInt32((*dims)[1]))
      return failWith("its Active array is not (time steps, cells)");
    nActive = static_cast<std::int32_t>((*dims)[1]);
    return kOk;
  });
}

int xfgetdatasetnumtimes_f(std::int32_t groupId, std::int32_t& nTimes) {
  return guarded([&] {
    if (ids().findGroup(groupId) == nullptr) return kFail;
    auto times = arrayShape(groupId, "Times");
    auto values = arrayShape(groupId, "Values");
    if (!times) return failWith("it holds no readable Times array");
    if (!values) return failWith("it holds no readable Values array");
    if (times->size() != 1 || !fitsInt32((*times)[0])) return failWith("its Times array is not one-dimensional");
    // A time without its values (or values without a time) is a damaged dataset, not a shorter one.
    if ((*values)[0] != (*times)[0])
      return failWith("its Times array holds " + std::to_string((*times)[0]) + " time steps and its Values array " +
                      std::to_string((*values)[0]));
    nTimes = static_cast<std::int32_t>((*times)[0]);
    return kOk;
  });
}

int xfgetdatasettimeunits_f(std::int32_t groupId, std::string& timeUnits) {
  return guarded([&] {
    Entry* group = ids().findGroup(groupId);
    if (group == nullptr) return kFail;
    const hid_t g = group->handle.get();
    if (H5Aexists(g, "TimeUnits") <= 0) return failWith("it has no TimeUnits attribute");
    auto text = readTextAttribute(g, "TimeUnits");
    if (!text) {
      Hdf5Handle attr = h5Attribute(H5Aopen(g, "TimeUnits", H5P_DEFAULT));
      Hdf5Handle type = attr.valid() ? h5Type(H5Aget_type(attr.get())) : Hdf5Handle{};
      const bool isText = type.valid() && H5Tget_class(type.get()) == H5T_STRING;
      return failWith(isText ? std::string("its TimeUnits attribute cannot be read")
                             : "its TimeUnits attribute holds " +
                                   (type.valid() && notNumbers(type.get()).empty() ? std::string("numbers")
                                                                                   : notNumbers(type.get())) +
                                   ", text expected");
    }
    timeUnits = *text;
    return kOk;
  });
}

int xfgetdatasettimes_f(std::int32_t groupId, std::int32_t nTimes, std::span<double> times) {
  return guarded([&] {
    std::int32_t count = 0;
    if (xfgetdatasetnumtimes_f(groupId, count) < 0) return kFail;
    if (nTimes != count)
      return failWith(std::to_string(nTimes) + " times asked for, the dataset holds " + std::to_string(count));
    if (times.size() < static_cast<std::size_t>(count)) return kFail;
    if (count == 0) return kOk;
    Hdf5Handle data = openDataset(ids().findGroup(groupId)->handle.get(), "Times");
    if (!data.valid() || H5Dread(data.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, times.data()) < 0)
      return failWith("its Times array cannot be read");
    return kOk;
  });
}

int xfreadscalarvaluestimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nValues,
                                 std::span<float> values) {
  return guarded([&] {
    Entry* group = ids().findGroup(groupId);
    if (group == nullptr || nValues < 0 || values.size() < static_cast<std::size_t>(nValues)) return kFail;
    return readStep(group->handle.get(), "Values", step, {static_cast<hsize_t>(nValues)}, H5T_NATIVE_FLOAT,
                    values.data());
  });
}

int xfreadvectorvaluestimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nValues,
                                 std::int32_t nComponents, std::span<float> values) {
  return guarded([&] {
    Entry* group = ids().findGroup(groupId);
    if (group == nullptr || nValues < 0 || nComponents != 2 || values.size() / 2 < static_cast<std::size_t>(nValues))
      return kFail;
    return readStep(group->handle.get(), "Values", step, {static_cast<hsize_t>(nValues), 2}, H5T_NATIVE_FLOAT,
                    values.data());
  });
}

int xfreadactivitytimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nActive,
                             std::span<std::int32_t> flags) {
  return guarded([&] {
    Entry* group = ids().findGroup(groupId);
    if (group == nullptr || nActive < 0 || flags.size() < static_cast<std::size_t>(nActive) || step < 1) return kFail;
    const hid_t g = group->handle.get();
    const auto n = static_cast<std::size_t>(nActive);
    if (H5Lexists(g, "Active", H5P_DEFAULT) <= 0) {
      // No activity stored: every cell is active, at every step the dataset has.
      std::int32_t nTimes = 0;
      if (xfgetdatasetnumtimes_f(groupId, nTimes) < 0 || step > nTimes) return kFail;
      std::fill_n(flags.begin(), n, 1);
      return kOk;
    }
    std::vector<unsigned char> bytes(n);
    if (readStep(g, "Active", step, {static_cast<hsize_t>(nActive)}, H5T_NATIVE_UCHAR, bytes.data()) < 0)
      return kFail;
    for (std::size_t i = 0; i < n; ++i) flags[i] = bytes[i] != 0 ? 1 : 0;
    return kOk;
  });
}

// ---- Writing -------------------------------------------------------------------------------------------

int xfcreategenericgroup_f(std::int32_t fileId, std::string_view path, std::int32_t& groupId) {
  return guarded([&] {
    Entry* file = ids().find(fileId, Kind::File);
    if (file == nullptr) return kFail;
    Hdf5Handle current;
    hid_t where = file->handle.get();
    std::string_view rest = path;
    bool any = false;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string part(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      if (part.empty()) continue;  // a leading, doubled or trailing "/"
      any = true;
      Hdf5Handle next;
      if (hasLink(where, part)) {
        next = h5Group(H5Gopen2(where, part.c_str(), H5P_DEFAULT));
      } else {
        next = createGroup(where, part);
        if (next.valid() && !writeTextAttribute(next.get(), "Grouptype", "Generic")) return kFail;
      }
      if (!next.valid()) return kFail;
      current = std::move(next);
      where = current.get();
    }
    if (!any) return kFail;
    const std::int32_t id = ids().add(Entry{Kind::Group, std::move(current), fileId, false, 0, {}});
    if (id < 0) return kFail;
    groupId = id;
    return kOk;
  });
}

int xfcreatescalardataset_f(std::int32_t groupId, std::string_view name, std::string_view units,
                            std::string_view timeUnits, std::int32_t compression, std::int32_t& datasetId) {
  return createDataset(groupId, name, units, timeUnits, compression, datasetId, false);
}

int xfcreatevectordataset_f(std::int32_t groupId, std::string_view name, std::string_view units,
                            std::string_view timeUnits, std::int32_t compression, std::int32_t& datasetId) {
  return createDataset(groupId, name, units, timeUnits, compression, datasetId, true);
}

int xfwritescalartimestep_f(std::int32_t datasetId, double time, std::int32_t nValues,
                            std::span<const float> values) {
  return writeTimestep(datasetId, time, nValues, 1, values, false);
}

int xfwritevectortimestep_f(std::int32_t datasetId, double time, std::int32_t nValues, std::int32_t nComponents,
                            std::span<const float> values) {
  return writeTimestep(datasetId, time, nValues, nComponents, values, true);
}

int xfwriteactivitytimestep_f(std::int32_t datasetId, std::int32_t nActive, std::span<const std::int8_t> flags) {
  return guarded([&] {
    Entry* dataset = ids().find(datasetId, Kind::Dataset);
    if (dataset == nullptr || nActive < 1 || flags.size() < static_cast<std::size_t>(nActive)) return kFail;
    const hid_t g = dataset->handle.get();
    const std::vector<hsize_t> rowShape{static_cast<hsize_t>(nActive)};
    Hdf5Handle values = openDataset(g, "Values");
    Hdf5Handle active = openDataset(g, "Active");
    if (!active.valid()) active = createGrowing(g, "Active", H5T_STD_U8LE, rowShape, 1, dataset->level);
    if (!values.valid() || !active.valid()) return kFail;
    // Once per step, for the step last written: Active is then one row behind Values.
    const std::vector<hsize_t> valueDims = extentOf(values.get()), activeDims = extentOf(active.get());
    if (valueDims.empty() || activeDims.empty() || activeDims[0] + 1 != valueDims[0]) return kFail;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(nActive));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = flags[i] != 0 ? 1 : 0;
    return appendRow(active.get(), rowShape, H5T_NATIVE_UCHAR, bytes.data()) ? kOk : kFail;
  });
}

int xfcloseall() {
  return guarded([] { return ids().closeAll(); });
}

std::string xflastfailurecause() { return failureCause(); }

OsFailure xflastsystemfailure() { return systemFailure(); }

std::vector<OsLeftFile> xftakeleftfiles() { return std::exchange(leftFiles(), {}); }
