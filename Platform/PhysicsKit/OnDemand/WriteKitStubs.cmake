# Writes the players' stand-ins for the physics kit's Bullet side: for every
# function the kit's archive defines outside its front, a stub that jumps
# through a slot; until the kit's module is loaded each slot leads to the
# loader, which opens the module, fills every slot from it and goes on into
# the function called. Also writes the module's version script, which exports
# those same names and nothing else, and the program's dynamic list: what the
# module calls of the program (the front's functions and the engine's, as
# listed in ENGINE).
#
# The slots, their count, the names and the loader are <PREFIX>Slots,
# <PREFIX>SlotCount, <PREFIX>SymbolNames and <PREFIX>Load (a C function the
# program defines). FRONT, ENGINE and PROGRAM_EXPORTS may be left out.
#
# usage: cmake -DNM=<nm> -DPREFIX=TavroPhysicsKit -DARCHIVE=<libTavroPhysicsKit.a>
#              [-DFRONT=<front objects>] [-DENGINE=<EngineExports.txt>]
#              -DSTUBS=<out.S> -DEXPORTS=<out.map> [-DPROGRAM_EXPORTS=<out.list>]
#              -P WriteKitStubs.cmake
cmake_minimum_required(VERSION 3.25)

# The global functions of the given objects or archives. Inline and template
# functions (W) are compiled into every user; data would need a stand-in of
# its own, and the kit exports none.
function(defined_functions variable)
  execute_process(COMMAND ${NM} -g --defined-only ${ARGN} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not list ${ARGN}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]+ T ([^ ]+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[0-9a-f]+ [BDGRS] ([^ ]+)$")
      message(FATAL_ERROR "${ARGN} exports data (${CMAKE_MATCH_1}); its users cannot reach it through stubs")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()

defined_functions(names ${ARCHIVE})
set(front "")
if(FRONT)
  defined_functions(front ${FRONT})
  list(REMOVE_ITEM names ${front})
endif()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "${ARCHIVE} defines no functions")
endif()

set(stubs "# Written by WriteKitStubs.cmake from the physics kit's archive.\n")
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
