# cmake -DFROM=folder -DTO=folder -P CopyFolderIfPresent.cmake: copies FROM to TO when FROM exists.
if(IS_DIRECTORY "${FROM}")
  file(COPY "${FROM}/" DESTINATION "${TO}")
endif()
