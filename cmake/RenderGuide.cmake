# cmake -DCMARK=cmark -DIN=guide.md -DOUT=guide.html -P RenderGuide.cmake: the guide as a whole
# HTML page, cmark's rendering of the Markdown inside a head that names it and sets the text.
execute_process(COMMAND ${CMARK} --to html ${IN} OUTPUT_VARIABLE body RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmark could not render ${IN}")
endif()
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>WAWETable simulator: a teacher's guide</title>
<style>
body { max-width: 48em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
img { max-width: 100%; }
code { font-size: 0.95em; }
</style>
</head>
<body>
${body}</body>
</html>
")
