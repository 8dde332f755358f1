# gRPC and protobuf as the targets `pacelark_protobuf` and `pacelark_grpc`.
#
# With PACELARK_STATIC_GRPC (the default where the system has the archives) they come from the
# static archives. The shared stack is about fifty libraries, abseil alone split into dozens:
# mapping, relocating and binding them cost every start of the app two thirds as much again as
# Qt's own libraries, while from the archives only the code that is used is linked in. OpenSSL
# and zlib stay shared, so that their security updates reach the app.
include_guard(GLOBAL)

find_package(Threads REQUIRED)
find_package(Protobuf REQUIRED)
find_package(gRPC CONFIG QUIET)
find_package(OpenSSL QUIET)
find_package(ZLIB QUIET)

get_target_property(_pacelark_protobuf_location protobuf::libprotobuf LOCATION)
get_filename_component(_pacelark_archive_dir "${_pacelark_protobuf_location}" DIRECTORY)
set(_pacelark_grpc_archives grpc++ grpc upb address_sorting re2 cares gpr)
set(_pacelark_static_available ON)
foreach(name protobuf ${_pacelark_grpc_archives})
  if(NOT EXISTS "${_pacelark_archive_dir}/lib${name}.a")
    set(_pacelark_static_available OFF)
  endif()
endforeach()
option(PACELARK_STATIC_GRPC "Link gRPC, protobuf and abseil from their static archives"
       ${_pacelark_static_available})

add_library(pacelark_protobuf INTERFACE)
add_library(pacelark_grpc INTERFACE)
if(PACELARK_STATIC_GRPC)
  if(NOT _pacelark_static_available OR NOT OpenSSL_FOUND OR NOT ZLIB_FOUND)
    message(FATAL_ERROR "PACELARK_STATIC_GRPC needs the static archives of gRPC and protobuf "
                        "in ${_pacelark_archive_dir}, OpenSSL and zlib.")
  endif()
  get_target_property(_pacelark_protobuf_includes protobuf::libprotobuf INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(pacelark_protobuf SYSTEM INTERFACE ${_pacelark_protobuf_includes})
  target_link_libraries(pacelark_protobuf INTERFACE "${_pacelark_archive_dir}/libprotobuf.a" ZLIB::ZLIB Threads::Threads)

  set(_pacelark_archives "")
  foreach(name ${_pacelark_grpc_archives})
    list(APPEND _pacelark_archives "${_pacelark_archive_dir}/lib${name}.a")
  endforeach()
  # Which abseil archives gRPC needs changes between releases; the linker takes only what is used.
  file(GLOB _pacelark_absl_archives "${_pacelark_archive_dir}/libabsl_*.a")
  list(APPEND _pacelark_archives ${_pacelark_absl_archives})
  if(TARGET gRPC::grpc++)
    get_target_property(_pacelark_grpc_includes gRPC::grpc++ INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(pacelark_grpc SYSTEM INTERFACE ${_pacelark_grpc_includes})
    target_link_libraries(pacelark_grpc INTERFACE
      "$<LINK_GROUP:RESCAN,${_pacelark_archives}>" pacelark_protobuf OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
      Threads::Threads)
  endif()
else()
  target_link_libraries(pacelark_protobuf INTERFACE protobuf::libprotobuf)
  if(TARGET gRPC::grpc++)
    target_link_libraries(pacelark_grpc INTERFACE gRPC::grpc++ protobuf::libprotobuf)
  endif()
endif()
