# Writes stubs that stand in a program for the functions of a library it
# opens on their first call: for every function, a stub that jumps through a
# slot; until the library is open each slot leads to the loader, which opens
# it, fills every slot from it and goes on into the function called.
#
# The functions are either those an archive defines (ARCHIVE: a library of
# our own built as a module too, like the physics kit; FRONT: objects of it
# the program keeps linked, left out) or those a system library (LIBRARY, the
# file to list) defines and the archives in USERS call. The slots, their
# count, the names and the loader are <PREFIX>Slots, <PREFIX>SlotCount,
# <PREFIX>SymbolNames and <PREFIX>Load: a C function the program defines or,
# given SONAME, one written here that opens that system library through
# TavroOpenStubLibrary (Runtime/Utilities/StubLibrary.h).
#
# Also written, when asked: EXPORTS, a version script exporting the names and
# nothing else (for the module); PROGRAM_EXPORTS, a dynamic list of what the
# module calls of the program (the front's functions and those in ENGINE).
#
# usage: cmake -DNM=<nm> -DPREFIX=<prefix> -DSTUBS=<out.S>
#              (-DARCHIVE=<lib.a> [-DFRONT=<objects>] [-DENGINE=<names.txt>]
#               [-DEXPORTS=<out.map>] [-DPROGRAM_EXPORTS=<out.list>]
#              | -DLIBRARY=<lib.so> -DUSERS=<archives> -DSONAME=<soname>)
#              -P WriteStubs.cmake
cmake_minimum_required(VERSION 3.25)

# Names taken from nm's listing of the files: with DEFINED the objects' or
# archives' global functions ("T"), with DYNAMIC a shared library's, with
# UNDEFINED the functions the files call ("U").
function(listed_names variable kind)
  set(options --defined-only)
  if(kind STREQUAL "UNDEFINED")
    set(options --undefined-only)
  elseif(kind STREQUAL "DYNAMIC")
    set(options -D --defined-only)
  endif()
  execute_process(COMMAND ${NM} -g ${options} ${ARGN} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not list ${ARGN}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    if(kind STREQUAL "UNDEFINED" AND line MATCHES "^ +U ([^ @]+)")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(NOT kind STREQUAL "UNDEFINED" AND line MATCHES "^[0-9a-f]+ [Ti] ([^ @]+)")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(kind STREQUAL "DEFINED" AND line MATCHES "^[0-9a-f]+ [BDGRS] ([^ ]+)$")
      # Inline and template functions (W) are compiled into every user; data
      # would need a stand-in of its own.
      message(FATAL_ERROR "${ARGN} exports data (${CMAKE_MATCH_1}); its users cannot reach it through stubs")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()

set(front "")
if(ARCHIVE)
  listed_names(names DEFINED ${ARCHIVE})
  if(FRONT)
    listed_names(front DEFINED ${FRONT})
    list(REMOVE_ITEM names ${front})
  endif()
else()
  listed_names(offered DYNAMIC ${LIBRARY})
  listed_names(called UNDEFINED ${USERS})
  set(names "")
  foreach(name IN LISTS called)
    if(name IN_LIST offered)
      list(APPEND names ${name})
    endif()
  endforeach()
endif()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no functions to stub in ${ARCHIVE}${LIBRARY}")
endif()

set(stubs "# Written by WriteStubs.cmake.\n")
string(APPEND stubs "\t.section .note.GNU-stack,\"\",@progbits\n\t.text\n")
set(slots "")
set(strings "")
set(exports "{\n  global:\n")
set(index 0)
foreach(name IN LISTS names)
  string(APPEND stubs "\t.p2align 4\n\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n"
                      "${name}:\n\tjmp *${PREFIX}Slots+${index}*8(%rip)\n\t.size ${name}, .-${name}\n")
  string(APPEND slots "\t.quad .Lload${index}\n")
  string(APPEND strings "\t.asciz \"${name}\"\n")
  string(APPEND exports "    ${name};\n")
  math(EXPR index "${index} + 1")
endforeach()

# The first call of any stub: its index pushed (the unwinder told where the
# caller's frame is, for debuggers and profilers), then the loader with every
# argument register kept (six integer, eight vector, %rax for variadic
# calls); stack arguments and the return address stay where the caller put
# them, so the jump into the real function sees the original call.
set(index 0)
foreach(name IN LISTS names)
  string(APPEND stubs ".Lload${index}:\n\tpushq $${index}\n\tjmp .Lload\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND stubs [=[
	.p2align 4
.Lload:
	.cfi_startproc
	.cfi_def_cfa_offset 16
	pushq %rbp
	.cfi_def_cfa_offset 24
	.cfi_offset %rbp, -24
	movq %rsp, %rbp
	.cfi_def_cfa_register %rbp
	pushq %rdi
	pushq %rsi
	pushq %rdx
	pushq %rcx
	pushq %r8
	pushq %r9
	pushq %rax
	pushq %r10
	subq $136, %rsp
	movdqu %xmm0, 0(%rsp)
	movdqu %xmm1, 16(%rsp)
	movdqu %xmm2, 32(%rsp)
	movdqu %xmm3, 48(%rsp)
	movdqu %xmm4, 64(%rsp)
	movdqu %xmm5, 80(%rsp)
	movdqu %xmm6, 96(%rsp)
	movdqu %xmm7, 112(%rsp)
	call @PREFIX@Load
	movdqu 0(%rsp), %xmm0
	movdqu 16(%rsp), %xmm1
	movdqu 32(%rsp), %xmm2
	movdqu 48(%rsp), %xmm3
	movdqu 64(%rsp), %xmm4
	movdqu 80(%rsp), %xmm5
	movdqu 96(%rsp), %xmm6
	movdqu 112(%rsp), %xmm7
	addq $136, %rsp
	popq %r10
	popq %rax
	popq %r9
	popq %r8
	popq %rcx
	popq %rdx
	popq %rsi
	popq %rdi
	popq %rbp
	.cfi_def_cfa %rsp, 16
	popq %r11
	.cfi_def_cfa_offset 8
	leaq @PREFIX@Slots(%rip), %r10
	jmp *(%r10,%r11,8)
	.cfi_endproc
]=])
string(REPLACE "@PREFIX@" "${PREFIX}" stubs "${stubs}")
string(APPEND stubs "\n\t.data\n\t.p2align 3\n\t.globl ${PREFIX}Slots\n\t.hidden ${PREFIX}Slots\n"
                    "${PREFIX}Slots:\n${slots}")
string(APPEND stubs "\n\t.section .rodata\n\t.p2align 2\n\t.globl ${PREFIX}SlotCount\n"
                    "\t.hidden ${PREFIX}SlotCount\n${PREFIX}SlotCount:\n\t.long ${count}\n"
                    "\t.globl ${PREFIX}SymbolNames\n\t.hidden ${PREFIX}SymbolNames\n"
                    "${PREFIX}SymbolNames:\n${strings}")
if(SONAME)
  # The loader: the library's image handed to TavroOpenStubLibrary.
  string(APPEND stubs "\n\t.section .rodata\n.Lfile_name:\n\t.asciz \"${SONAME}\"\n"
                      "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n.Limage:\n\t.quad .Lfile_name\n"
                      "\t.quad ${PREFIX}Slots\n\t.quad ${PREFIX}SymbolNames\n\t.long ${count}\n"
                      "\t.text\n\t.p2align 4\n\t.globl ${PREFIX}Load\n\t.hidden ${PREFIX}Load\n"
                      "\t.type ${PREFIX}Load, @function\n${PREFIX}Load:\n\tleaq .Limage(%rip), %rdi\n"
                      "\tjmp TavroOpenStubLibrary\n\t.size ${PREFIX}Load, .-${PREFIX}Load\n")
endif()
string(APPEND exports "  local:\n    *;\n};\n")

set(engine "")
if(ENGINE)
  file(STRINGS ${ENGINE} engine REGEX "^[^#]")
endif()
set(program_exports "{\n")
foreach(name IN LISTS front engine)
  string(APPEND program_exports "  ${name};\n")
endforeach()
string(APPEND program_exports "};\n")

# Written only when changed, so that an unchanged kit relinks nothing.
foreach(pair "STUBS;stubs" "EXPORTS;exports" "PROGRAM_EXPORTS;program_exports")
  list(GET pair 0 file_variable)
  list(GET pair 1 content_variable)
  if(NOT ${file_variable})
    continue()
  endif()
  set(old "")
  if(EXISTS "${${file_variable}}")
    file(READ "${${file_variable}}" old)
  endif()
  if(NOT old STREQUAL "${${content_variable}}")
    file(WRITE "${${file_variable}}" "${${content_variable}}")
  endif()
endforeach()
