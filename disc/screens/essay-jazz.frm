; The genre essay on Jazz.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-jazz.frm")
  ("Include In History" true)
  ("History Text" "Jazz")
  ("Background Image" "article.bmp")
  ("Article" "essays/jazz.rtf")
  ("Resource Table" "reading.tbl"))
