# The Firestore v1 protocol, generated at build time from the pinned npm package
# google-proto-files (installed by `npm ci` in tools/emulator, see scripts/setup.sh). The
# well-known google/protobuf types come from the system protobuf, not from that package.
#
# pacelark_firestore_protos_library(<target> <proto root> [GRPC]): a static library of the
# messages (and, with GRPC, the service stubs), its headers on the include path.
include(${CMAKE_CURRENT_LIST_DIR}/GrpcStack.cmake)

function(pacelark_firestore_protos_library target proto_root)
  cmake_parse_arguments(PARSE_ARGV 2 arg "GRPC" "" "")
  if(NOT EXISTS "${proto_root}/google/firestore/v1/firestore.proto")
    message(FATAL_ERROR "The Firestore .proto files are missing from ${proto_root}: "
                        "run scripts/setup.sh (it runs `npm ci` in tools/emulator).")
  endif()
  set(protos
    google/api/annotations.proto google/api/client.proto google/api/field_behavior.proto
    google/api/http.proto google/api/launch_stage.proto google/api/routing.proto
    google/rpc/status.proto google/type/latlng.proto
    google/firestore/v1/aggregation_result.proto google/firestore/v1/bloom_filter.proto
    google/firestore/v1/common.proto google/firestore/v1/document.proto
    google/firestore/v1/explain_stats.proto google/firestore/v1/firestore.proto
    google/firestore/v1/pipeline.proto google/firestore/v1/query.proto
    google/firestore/v1/query_profile.proto google/firestore/v1/write.proto
  )
  set(out "${CMAKE_CURRENT_BINARY_DIR}/protos")
  set(sources "")
  set(inputs "")
  foreach(proto ${protos})
    string(REGEX REPLACE "\\.proto$" "" stem ${proto})
    list(APPEND sources "${out}/${stem}.pb.cc" "${out}/${stem}.pb.h")
    list(APPEND inputs "${proto_root}/${proto}")
  endforeach()
  get_target_property(protobuf_include_dir protobuf::libprotobuf INTERFACE_INCLUDE_DIRECTORIES)
  set(grpc_command "")
  if(arg_GRPC)
    list(APPEND sources
      "${out}/google/firestore/v1/firestore.grpc.pb.cc"
      "${out}/google/firestore/v1/firestore.grpc.pb.h")
    set(grpc_command
      COMMAND protobuf::protoc -I "${protobuf_include_dir}" -I "${proto_root}"
              --grpc_out "${out}" --plugin=protoc-gen-grpc=$<TARGET_FILE:gRPC::grpc_cpp_plugin>
              google/firestore/v1/firestore.proto)
  endif()
  add_custom_command(
    OUTPUT ${sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND protobuf::protoc -I "${protobuf_include_dir}" -I "${proto_root}" --cpp_out "${out}" ${protos}
    ${grpc_command}
    DEPENDS ${inputs}
    WORKING_DIRECTORY "${proto_root}"
    COMMENT "Generating the Firestore v1 protocol"
    VERBATIM)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} SYSTEM PUBLIC "${out}")
  target_link_libraries(${target} PUBLIC pacelark_protobuf)
  if(arg_GRPC)
    if(NOT TARGET gRPC::grpc++)
      message(FATAL_ERROR "gRPC C++ was not found")
    endif()
    target_link_libraries(${target} PUBLIC pacelark_grpc)
  endif()
endfunction()
