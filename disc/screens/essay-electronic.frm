; The genre essay on Electronic.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-electronic.frm")
  ("Include In History" true)
  ("History Text" "Electronic")
  ("Background Image" "article.bmp")
  ("Article" "essays/electronic.rtf")
  ("Resource Table" "reading.tbl"))
